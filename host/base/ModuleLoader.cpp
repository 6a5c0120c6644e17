// Loading modules on Linux: the dynamic loader, each module with its own symbols.
#include "base/ModuleLoader.h"

#include <dlfcn.h>

namespace host::loader {

const char* const kModuleExtension = ".so";

bool OpenModule(const std::string& path, const std::string& entryName, void** handle,
                LmEntryPoint* entry, std::string* reason) {
  // RTLD_NOW makes a missing symbol fail here, not at a later call; RTLD_LOCAL keeps one module's
  // symbols from satisfying another's.
  void* opened = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!opened) {
    const char* error = dlerror();
    *reason = std::string("cannot be loaded: ") + (error ? error : "unknown reason");
    return false;
  }
  dlerror();
  void* symbol = dlsym(opened, entryName.c_str());
  if (!symbol) {
    // The handle is not handed out yet, so it must be closed here or the module would stay loaded.
    dlclose(opened);
    *reason = "has no entry point " + entryName;
    return false;
  }
  *handle = opened;
  *entry = reinterpret_cast<LmEntryPoint>(symbol);
  return true;
}

std::string ModuleFileOf(const void* address) {
  Dl_info found{};
  // dladdr returns 0 for an address in no loaded module.
  if (address == nullptr || dladdr(address, &found) == 0 || found.dli_fname == nullptr) return "";
  return found.dli_fname;
}

}  // namespace host::loader
