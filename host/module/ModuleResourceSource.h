// The host core's view of a module's resources (host::ResourceSource) over a ResourceFile.
// Header-only, so that vitrine_host_module itself needs nothing of the core; include it where
// both are linked. The ResourceFile must outlive the source.
#ifndef VITRINE_HOST_MODULE_MODULERESOURCESOURCE_H
#define VITRINE_HOST_MODULE_MODULERESOURCESOURCE_H

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/PluginRecord.h"
#include "module/ResourceFile.h"
#include "platform/Platform.h"
#include "platform/ThreadSafety.h"

namespace host {

class ModuleResourceSource : public ResourceSource {
 public:
  explicit ModuleResourceSource(const ResourceFile& resources) : resources_(resources) {}

  // nullopt also when a character of the string has no place in the ANSI code page. A page
  // asks for its labels again and again: each string is converted once per code page.
  std::optional<std::string> String(int32_t id) const override {
    if (id < 0) return std::nullopt;
    const std::pair<int, int32_t> key(platform::AnsiCodePage(), id);
    platform::MutexLock lock(mutex_);
    auto known = strings_.find(key);
    if (known != strings_.end()) return known->second;
    bool lossless = true;
    std::optional<std::string> text = resources_.String(uint32_t(id), &lossless);
    if (!lossless) text.reset();
    strings_.emplace(key, text);
    return text;
  }

  bool HasString(int32_t id) const override {
    return id >= 0 && resources_.StringUtf16(uint32_t(id)).has_value();
  }

  std::optional<std::vector<uint8_t>> Resource(const ResourceType& type,
                                               int32_t id) const override {
    if (id < 0 || id > 0xFFFF) return std::nullopt;
    ResourceName name = ResourceName::Number(uint16_t(id));
    if (type.id) {
      if (*type.id < 0 || *type.id > 0xFFFF) return std::nullopt;
      return resources_.Raw(ResourceName::Number(uint16_t(*type.id)), name);
    }
    return resources_.Raw(ResourceName::Text(type.name), name);
  }

 private:
  const ResourceFile& resources_;
  mutable platform::Mutex mutex_;
  mutable std::map<std::pair<int, int32_t>, std::optional<std::string>> strings_ GUARDED_BY(mutex_);
};

}  // namespace host

#endif  // VITRINE_HOST_MODULE_MODULERESOURCESOURCE_H
