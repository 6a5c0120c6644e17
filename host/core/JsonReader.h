// JSON text read within bounds, for every file of JSON the host reads (actions, saved
// settings): a crafted file is refused with a message instead of exhausting the memory. The
// bounds leave room for any descriptor within the decoder's value depth (core/DescriptorJson.h)
// and for references of a few hundred thousand elements. Reading is linear in the text.
#ifndef VITRINE_HOST_CORE_JSON_READER_H
#define VITRINE_HOST_CORE_JSON_READER_H

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/Status.h"

namespace host {

// Levels of arrays and objects.
inline constexpr int kMaxJsonDepth = 104;
// Values, arrays, objects and keys together.
inline constexpr size_t kMaxJsonValues = 3'000'000;

// Parses JSON text. kLmErrParam with a message ("not valid JSON (...)", "the JSON nests deeper
// than 104 levels, ...") for text that is not JSON or goes past the bounds; *out is untouched
// then.
Status ParseJson(std::string_view text, nlohmann::json* out);

}  // namespace host

#endif  // VITRINE_HOST_CORE_JSON_READER_H
