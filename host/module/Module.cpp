#include "module/Module.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "base/FolderReader.h"
#include "base/ModuleLoader.h"
#include "base/Utf8Path.h"
#include "platform/ThreadSafety.h"

namespace host {

namespace {

constexpr const char* kPropertyType = "PIPL";

struct LoadedModules {
  // Recursive: a module's load-time code on this thread may ask which modules are loaded.
  platform::RecursiveMutex mutex;
  // Keyed by canonical path. Never erased: modules stay loaded for the process.
  std::map<std::string, std::unique_ptr<Module>> byPath GUARDED_BY(mutex);
};

LoadedModules& Table() {
  static LoadedModules* table = new LoadedModules;  // outlives every static destructor
  return *table;
}

std::string CanonicalPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(Utf8Path(path), error);
  return error ? path : PathUtf8(canonical);
}

}  // namespace

ModuleStatus InspectModule(const std::string& path, ModuleInfo* info) {
  ModuleInfo result;
  result.path = CanonicalPath(path);
  ModuleStatus s = ResourceFile::Open(path, &result.resources);
  if (!s.IsOk()) return s;
  const ResourceEntry* list = nullptr;
  for (const ResourceEntry& entry : result.resources.entries()) {
    if (entry.type.Matches(ResourceName::Text(kPropertyType))) {
      // Points into result.resources, so result must not be moved until the property list has been
      // parsed.
      list = &entry;
      break;
    }
  }
  if (!list) return ModuleError::Missing(path + ": the plug-in property list");
  s = ParsePluginProperties(list->data, path + ": plug-in property list " + list->name.ToString(),
                            &result.properties);
  if (!s.IsOk()) return s;
  *info = std::move(result);
  return ModuleStatus::Ok();
}

ModuleStatus FindModules(const std::string& folder, std::vector<ModuleInfo>* modules) {
  std::string native = PathUtf8(Utf8Path(folder) / "");
  std::vector<FolderEntry> entries;
  int error = 0;
  if (!FolderReader().Read(native, &entries, &error)) return ModuleError::NotFound(folder);
  const std::string_view extension = loader::kModuleExtension;
  std::vector<std::string> paths;
  for (const FolderEntry& entry : entries) {
    if (!entry.isFolder && entry.name.size() > extension.size() && entry.name.ends_with(extension))
      paths.push_back(native + entry.name);
  }
  std::sort(paths.begin(), paths.end());
  modules->clear();
  for (const std::string& path : paths) {
    ModuleInfo info;
    if (InspectModule(path, &info).IsOk() && info.properties.isAutomation())
      modules->push_back(std::move(info));
  }
  return ModuleStatus::Ok();
}

ModuleStatus FindModule(const std::string& folder, std::string_view name, ModuleInfo* module) {
  std::vector<ModuleInfo> modules;
  ModuleStatus s = FindModules(folder, &modules);
  if (!s.IsOk()) return s;
  for (ModuleInfo& info : modules) {
    std::string menuName = info.properties.name;
    if (menuName.size() >= 3 && menuName.compare(menuName.size() - 3, 3, "...") == 0)
      menuName.resize(menuName.size() - 3);
    const std::string stem = PathUtf8(Utf8Path(info.path).stem());
    if (EqualsIgnoringAsciiCase(stem, name) || EqualsIgnoringAsciiCase(menuName, name)) {
      *module = std::move(info);
      return ModuleStatus::Ok();
    }
  }
  return ModuleError::Missing("module " + std::string(name) + " in " + folder);
}

ModuleStatus Module::Load(const std::string& path, const Module** module) {
  const std::string key = CanonicalPath(path);
  LoadedModules& table = Table();
  platform::MutexLock lock(table.mutex);
  if (auto found = table.byPath.find(key); found != table.byPath.end()) {
    *module = found->second.get();
    return ModuleStatus::Ok();
  }

  ModuleInfo info;
  ModuleStatus s = InspectModule(key, &info);
  if (!s.IsOk()) return s;
  if (!info.properties.isAutomation())
    return ModuleError::Unusable(path, "not an automation module");

  void* handle = nullptr;
  LmEntryPoint entry = nullptr;
  std::string reason;
  if (!loader::OpenModule(key, info.properties.entryPoint, &handle, &entry, &reason)) {
    return ModuleError::Unusable(path, reason);
  }
  std::unique_ptr<Module> loaded(new Module(std::move(info), handle, entry));
  // A load of the same file from within the dynamic loader may have come first; keep that one.
  auto placed = table.byPath.try_emplace(key, std::move(loaded));
  *module = placed.first->second.get();
  return ModuleStatus::Ok();
}

const Module* Module::Containing(const void* address) {
  const std::string file = loader::ModuleFileOf(address);
  return file.empty() ? nullptr : Loaded(file);
}

const Module* Module::Loaded(const std::string& path) {
  const std::string key = CanonicalPath(path);
  LoadedModules& table = Table();
  platform::MutexLock lock(table.mutex);
  auto found = table.byPath.find(key);
  return found == table.byPath.end() ? nullptr : found->second.get();
}

}  // namespace host
