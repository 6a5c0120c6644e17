// What the host knows of a loaded module: the record behind LmPluginRef, with the source of the
// module's resources. The module reader (host/module) implements ResourceSource over the
// module's resource section; tests use an in-memory map (tests/support).
#ifndef VITRINE_HOST_CORE_PLUGIN_RECORD_H
#define VITRINE_HOST_CORE_PLUGIN_RECORD_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/LmTypes.h"

namespace host {

// A resource type: a number (5 for dialog templates, 4 for menus, ...) or a name ("PIPL").
struct ResourceType {
  std::optional<int32_t> id;
  std::string name;  // used when id is empty; compared ignoring ASCII case

  static ResourceType Numbered(int32_t id) { return ResourceType{id, {}}; }
  static ResourceType Named(std::string name) {
    return ResourceType{std::nullopt, std::move(name)};
  }
};

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;

  // The string resource id in the ANSI code page (as the module would load it), or nullopt when
  // there is none or it cannot be given in the code page.
  virtual std::optional<std::string> String(int32_t id) const = 0;
  // Whether the module holds string id at all, whatever the code page: String gives nullopt
  // with this true when a character of the string has no place in the code page.
  virtual bool HasString(int32_t id) const = 0;
  // The raw bytes of the resource of type and id, or nullopt when there is none.
  virtual std::optional<std::vector<uint8_t>> Resource(const ResourceType& type,
                                                       int32_t id) const = 0;
};

}  // namespace host

// The record behind LmPluginRef. The host owns it; the module only passes its address back.
struct LmPluginRec {
  std::string name;        // the module's name, e.g. "Vitrine"
  std::string modulePath;  // the module file, native (UTF-8); empty when not loaded from a file
  const host::ResourceSource* resources = nullptr;  // not owned; null: no resources
};

namespace host {
using PluginRecord = LmPluginRec;
}  // namespace host

#endif  // VITRINE_HOST_CORE_PLUGIN_RECORD_H
