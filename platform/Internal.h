// Helpers shared by the platform's own source files; not part of its interface and not
// exported from the library.
#ifndef VITRINE_PLATFORM_INTERNAL_H
#define VITRINE_PLATFORM_INTERNAL_H

#include <string>
#include <string_view>

namespace platform::internal {

// The Unicode scalar values of a UTF-8 text. An invalid byte gives U+FFFD and the decoder goes
// on with the next byte, so the result never loses track of the text.
std::u32string DecodeUtf8(std::string_view utf8);

// Length of the well-formed UTF-8 sequence at the start of text (1 to 4), or 0 when the first
// bytes are no such sequence (overlong, surrogate, beyond U+10FFFF, cut short).
size_t Utf8SequenceLength(std::string_view text);

// Appends the UTF-8 form of a scalar value.
void AppendUtf8(char32_t codePoint, std::string* out);

// The one border between the ANSI interface and the file system. Converts an ANSI path to the
// UTF-8 name the file system holds. A null path fails with EINVAL; a path that does not convert
// exactly fails with EILSEQ, so that a garbled name never reaches (or replaces) another file.
bool ToSystemPath(const char* ansiPath, std::string* systemPath);

// The random characters after kTemporaryPrefix in the names of the atomic writer's temporary
// files.
inline constexpr size_t kTemporaryRandomLength = 6;

// Keeps a failed write for TakeWriteFailure, unless an earlier one is kept already.
void RecordWriteFailure(const std::string& systemPath, const char* operation, int error);

// Keeps a file that a write left as it was, for TakeUnchangedFiles.
void RecordUnchangedFile(const std::string& systemPath);

// Ends a failed operation: leaves error in errno for the caller and gives false.
bool Fail(int error);

}  // namespace platform::internal

#endif  // VITRINE_PLATFORM_INTERNAL_H
