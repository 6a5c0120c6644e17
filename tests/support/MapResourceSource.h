// A ResourceSource held in memory, for tests that need a few strings or resources of a module.
#ifndef VITRINE_TESTS_SUPPORT_MAP_RESOURCE_SOURCE_H
#define VITRINE_TESTS_SUPPORT_MAP_RESOURCE_SOURCE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/PluginRecord.h"

namespace testing_support {

class MapResourceSource : public host::ResourceSource {
 public:
  // Stores string id given in UTF-8 (converted to the ANSI code page when read).
  MapResourceSource& SetString(int32_t id, std::string utf8);
  // Stores resource bytes under a numbered or named type.
  MapResourceSource& SetResource(const host::ResourceType& type, int32_t id,
                                 std::vector<uint8_t> bytes);

  std::optional<std::string> String(int32_t id) const override;
  bool HasString(int32_t id) const override { return strings_.count(id) > 0; }
  std::optional<std::vector<uint8_t>> Resource(const host::ResourceType& type,
                                               int32_t id) const override;

 private:
  std::map<int32_t, std::string> strings_;  // UTF-8
  // Key: type as "#5" or the upper-cased name, then id.
  std::map<std::pair<std::string, int32_t>, std::vector<uint8_t>> resources_;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_MAP_RESOURCE_SOURCE_H
