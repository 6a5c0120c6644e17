// Reads the resources linked into a PE file (a Windows DLL or program) from its resource
// directory, without loading the file: how the host reads a Windows module's property list before
// it decides to load the module, as it reads a Linux module's ".rsrc" section.
#ifndef VITRINE_HOST_MODULE_PERESOURCES_H
#define VITRINE_HOST_MODULE_PERESOURCES_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "module/ModuleStatus.h"
#include "module/ResourceFile.h"

namespace host {

// True when bytes start like a PE file ("MZ").
bool LooksLikePe(const uint8_t* bytes, size_t size);

// The resources of the PE file whose bytes are given, in the order of its resource directory
// (types, then names, then languages, as the linker sorts them). origin names the file in
// messages. Missing when the file has no resource directory, Damaged when a header or an entry
// points outside the file.
ModuleStatus ReadPeResources(std::span<const uint8_t> bytes, const std::string& origin,
                             std::vector<ResourceEntry>* entries);

}  // namespace host

#endif  // VITRINE_HOST_MODULE_PERESOURCES_H
