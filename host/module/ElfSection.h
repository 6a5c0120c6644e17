// Reads one section of an ELF file from its section headers, without loading the file: how the
// host finds a module's resources (the ".rsrc" section) before it decides to load the module.
#ifndef VITRINE_HOST_MODULE_ELFSECTION_H
#define VITRINE_HOST_MODULE_ELFSECTION_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "module/ModuleStatus.h"

namespace host {

// True when bytes start like an ELF file.
bool LooksLikeElf(const uint8_t* bytes, size_t size);

// The contents of the section called name in the ELF file at path (32- or 64-bit,
// little-endian). Fails with NotFound when there is no file, Missing when the file has no such
// section (or it occupies no bytes in the file), Damaged when the headers point outside the file.
ModuleStatus ReadElfSection(const std::string& path, std::string_view name,
                            std::vector<uint8_t>* contents);

}  // namespace host

#endif  // VITRINE_HOST_MODULE_ELFSECTION_H
