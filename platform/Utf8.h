// UTF-8, the one encoder and decoder of the module, the host and the command: the code page
// conversions, the resource readers, the metadata and the option checks all use these.
#ifndef VITRINE_PLATFORM_UTF8_H
#define VITRINE_PLATFORM_UTF8_H

#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace platform {

// Length of the well-formed UTF-8 sequence at the start of text (1 to 4), or 0 when the first
// bytes are no such sequence (overlong, surrogate, beyond U+10FFFF, cut short).
VITRINE_PLATFORM_API size_t Utf8SequenceLength(std::string_view text);

// Whether the whole text is well-formed UTF-8 in the sense above.
VITRINE_PLATFORM_API bool IsValidUtf8(std::string_view text);

// The Unicode scalar values of a UTF-8 text. An invalid byte gives U+FFFD and the decoder goes
// on with the next byte, so the result never loses track of the text.
VITRINE_PLATFORM_API std::u32string DecodeUtf8(std::string_view utf8);

// Appends the UTF-8 form of a scalar value.
VITRINE_PLATFORM_API void AppendUtf8(char32_t codePoint, std::string* out);

}  // namespace platform

#endif  // VITRINE_PLATFORM_UTF8_H
