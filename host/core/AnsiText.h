// Texts and paths at the border between the module (ANSI bytes in fixed buffers) and the file
// system (native UTF-8 paths).
#ifndef VITRINE_HOST_CORE_ANSI_TEXT_H
#define VITRINE_HOST_CORE_ANSI_TEXT_H

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The length of the longest prefix of text that is at most limit bytes and does not end inside
// a double-byte character of the ANSI code page.
size_t AnsiPrefixLength(std::string_view text, size_t limit);

// Copies text into a module's buffer of size bytes: at most size - 1 bytes and a NUL, cut
// before a double-byte character that would not fit. Gives the bytes copied.
// REQUIRES: buffer != null, size >= 1.
size_t CopyAnsiText(std::string_view text, char* buffer, size_t size);

// Copies text and a NUL when it fits whole (text.size() < size): true; otherwise false and the
// buffer untouched. For paths, which are never cut.
bool CopyWholeText(std::string_view text, char* buffer, size_t size);

// An ANSI path as a native path, and back. NativeToAnsi gives nullopt when a character of the
// path cannot be held in the ANSI code page.
std::filesystem::path AnsiToNative(std::string_view ansiPath);
std::optional<std::string> NativeToAnsi(const std::filesystem::path& path);

// path with exactly one separator at its end (added when missing). A separator byte that ends a
// double-byte character of the ANSI code page is part of that character, not a separator.
std::string WithTrailingSeparator(std::string path);

}  // namespace host

#endif  // VITRINE_HOST_CORE_ANSI_TEXT_H
