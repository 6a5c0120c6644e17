// Finding, inspecting and loading modules. A module file is a shared object whose ".rsrc"
// section holds its resources (on Windows a DLL with its resources linked in); its property
// list names the entry point. Inspecting reads the file only; loading opens it with the system's
// loader and keeps it loaded for the rest of the process, as the host keeps every module it has
// called.
//
// Thread-safe: the table of loaded modules is guarded; a loaded Module never changes.
#ifndef VITRINE_HOST_MODULE_MODULE_H
#define VITRINE_HOST_MODULE_MODULE_H

#include <string>
#include <string_view>
#include <vector>

#include "module/ModuleStatus.h"
#include "module/PluginProperties.h"
#include "module/ResourceFile.h"
#include "sdk/LmMessage.h"

namespace host {

// What the host learns from a module file without loading it.
struct ModuleInfo {
  std::string path;
  PluginProperties properties;
  ResourceFile resources;
};

// Reads the resources and the property list (the first "PIPL" resource) of the module file.
// Fails with NotFound without a file, Missing when it has no resources or no property list, and
// Damaged when they are malformed.
ModuleStatus InspectModule(const std::string& path, ModuleInfo* info);

// The automation modules in folder: files ending in ".so" (".dll" on Windows) whose property list
// has the automation kind, sorted by path. Files that are no modules are passed over; a folder that
// cannot be listed fails with NotFound.
ModuleStatus FindModules(const std::string& folder, std::vector<ModuleInfo>* modules);

// The module in folder whose file stem or menu name (without a trailing "...") is name,
// ignoring ASCII case. Missing when there is none.
ModuleStatus FindModule(const std::string& folder, std::string_view name, ModuleInfo* module);

class Module {
 public:
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the module file at path (dlopen with RTLD_NOW | RTLD_LOCAL; LoadLibrary on Windows)
  // and resolves the entry point that its property list names. Loading the same file again gives
  // the same Module. The module stays loaded until the process ends. Fails with the errors of
  // InspectModule, and with Unusable when the file is no automation module, cannot be loaded, or
  // lacks the entry point. On success *module points at the process-wide Module.
  static ModuleStatus Load(const std::string& path, const Module** module);

  // The loaded module whose code or data holds address (a module instance), or null.
  static const Module* Containing(const void* address);
  // The loaded module of this file, or null when it has not been loaded.
  static const Module* Loaded(const std::string& path);

  const std::string& path() const { return info_.path; }  // canonical
  const PluginProperties& properties() const { return info_.properties; }
  const ResourceFile& resources() const { return info_.resources; }
  LmEntryPoint entryPoint() const { return entry_; }
  // An address inside the module, as the module knows itself.
  LmModuleInstance instance() const { return reinterpret_cast<LmModuleInstance>(entry_); }

  // Calls the entry point with the request (caller, selector) and message; gives its result.
  // The module answers on the calling thread; nothing is caught here, since a module's entry
  // point never throws.
  int32_t Call(const char* caller, const char* selector, LmMessage* message) const {
    return entry_(caller, selector, message);
  }

 private:
  Module(ModuleInfo info, void* handle, LmEntryPoint entry)
      : info_(std::move(info)), handle_(handle), entry_(entry) {}

  ModuleInfo info_;
  void* handle_;
  LmEntryPoint entry_;
};

}  // namespace host

#endif  // VITRINE_HOST_MODULE_MODULE_H
