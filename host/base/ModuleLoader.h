// The system's loader under Module: the one part of finding and loading modules that differs by
// system (ModuleLoader.cpp on Linux, windows/ModuleLoader.cpp on Windows). Paths are UTF-8.
#ifndef VITRINE_HOST_BASE_MODULELOADER_H
#define VITRINE_HOST_BASE_MODULELOADER_H

#include <string>

#include "sdk/LmMessage.h"

namespace host::loader {

// The file name extension of module files (".so", ".dll").
extern const char* const kModuleExtension;

// Loads the module file at path and finds its exported entry point named entryName. On failure
// nothing stays loaded, and *reason says why.
bool OpenModule(const std::string& path, const std::string& entryName, void** handle,
                LmEntryPoint* entry, std::string* reason);

// The file of the loaded module whose code or data holds address; empty when there is none.
std::string ModuleFileOf(const void* address);

}  // namespace host::loader

#endif  // VITRINE_HOST_BASE_MODULELOADER_H
