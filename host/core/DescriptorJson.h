// Descriptors as JSON of typed values, the form of the registry's files and of recorded
// actions. Texts and paths, ANSI in the descriptor, are UTF-8 in JSON; a text whose bytes are
// not valid in the ANSI code page is kept as {"ansiHex": "..."} so that nothing is lost.
//
// A descriptor is an array of entries in key order, each
//   {"key": "Stln", "type": "text", "value": "简单"}
// with type one of integer, float, unitFloat ({"unit": "#Rlt", "value": 2.5}), text, boolean,
// list (array of {"type", "value"}), object ({"class": "JPEG", "descriptor": [...]}),
// enumerated ({"type": "YsN ", "value": "N   "}), reference (array of elements
// {"class", "form": "name"|"index"|"enumerated"|"class", "name"|"index"|"type"+"value"}),
// class ("RGBM"), path (UTF-8 text), data (lower-case hexadecimal) or zstring.
// Codes are written as by CodeText (core/Value.h).
#ifndef VITRINE_HOST_CORE_DESCRIPTOR_JSON_H
#define VITRINE_HOST_CORE_DESCRIPTOR_JSON_H

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/Status.h"
#include "core/JsonReader.h"
#include "core/Value.h"

namespace host {

// A descriptor's values nest at most kMaxValueDepth deep (a list in an entry is the second
// level), so that a crafted file is refused with a message instead of exhausting the stack.
// Files of actions and saved settings are read up to kMaxDescriptorFileBytes, as JSON within
// the bounds of core/JsonReader.h.
inline constexpr int kMaxValueDepth = 32;
inline constexpr size_t kMaxDescriptorFileBytes = size_t(32) << 20;

nlohmann::json DescriptorToJson(const Descriptor& descriptor);
// kLmErrParam with a message naming the first bad entry (its key path) for JSON that is not a
// descriptor in this form or nests deeper than kMaxValueDepth; *out is untouched then.
Status DescriptorFromJson(const nlohmann::json& json, Descriptor* out);

// Indented JSON text with a final line feed.
std::string EncodeDescriptor(const Descriptor& descriptor);
// ParseJson (core/JsonReader.h), then DescriptorFromJson.
Status DecodeDescriptor(std::string_view jsonText, Descriptor* out);

}  // namespace host

#endif  // VITRINE_HOST_CORE_DESCRIPTOR_JSON_H
