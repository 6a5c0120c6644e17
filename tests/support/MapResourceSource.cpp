/*
 * Serves strings and binary resources from two in-memory maps that a test fills through the
 * chainable setters. Strings are kept as UTF-8 and converted to ANSI at each lookup, while
 * resources are found by type key and id.
 */
#include "support/MapResourceSource.h"

#include <cctype>

#include "platform/Platform.h"

namespace testing_support {
namespace {

// Id 5 becomes "#5"; names are upper-cased, so "jpgl" finds "JPGL". The unsigned cast matters
// because toupper is undefined for negative values.
std::string TypeKey(const host::ResourceType& type) {
  if (type.id) return std::string("#").append(std::to_string(*type.id));
  std::string key;
  for (char c : type.name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

MapResourceSource& MapResourceSource::SetString(int32_t id, std::string utf8) {
  strings_[id] = std::move(utf8);
  return *this;
}

MapResourceSource& MapResourceSource::SetResource(const host::ResourceType& type, int32_t id,
                                                  std::vector<uint8_t> bytes) {
  resources_[{TypeKey(type), id}] = std::move(bytes);
  return *this;
}

std::optional<std::string> MapResourceSource::String(int32_t id) const {
  auto it = strings_.find(id);
  if (it == strings_.end()) return std::nullopt;
  bool lossless = true;
  std::string ansi = platform::Utf8ToAnsi(it->second, &lossless);
  // Text that the ANSI code page cannot hold counts as absent, not as altered text.
  if (!lossless) return std::nullopt;
  return ansi;
}

std::optional<std::vector<uint8_t>> MapResourceSource::Resource(const host::ResourceType& type,
                                                                int32_t id) const {
  auto it = resources_.find({TypeKey(type), id});
  if (it == resources_.end()) return std::nullopt;
  return it->second;
}

}  // namespace testing_support
