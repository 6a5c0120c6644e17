/*
 * Carries text between the module's ANSI buffers and the host's native UTF-8 paths. Ordinary text
 * may be shortened, and AnsiPrefixLength places the cut; paths are copied whole or refused,
 * because a shortened path would name something else. Character widths and separators are asked of
 * the platform layer.
 */
#include "core/AnsiText.h"

#include <cstring>

#include "base/Utf8Path.h"
#include "platform/Platform.h"

namespace host {

size_t AnsiPrefixLength(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  // Walk whole characters so that a trail byte is never taken for a lead byte.
  size_t length = 0;
  while (length < limit) {
    const size_t width = platform::CharacterLength(text.substr(length));
    // With limit 3 and two double-byte characters, the first brings length to 2 and the second
    // would reach 4, so the result is 2.
    if (length + width > limit) break;
    length += width;
  }
  return length;
}

size_t CopyAnsiText(std::string_view text, char* buffer, size_t size) {
  size_t length = AnsiPrefixLength(text, size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length;
}

bool CopyWholeText(std::string_view text, char* buffer, size_t size) {
  // Equality is refused too, as the NUL needs a byte: 7 bytes of text need size 8.
  if (text.size() >= size) return false;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

std::filesystem::path AnsiToNative(std::string_view ansiPath) {
  return Utf8Path(platform::AnsiToUtf8(ansiPath));
}

std::optional<std::string> NativeToAnsi(const std::filesystem::path& path) {
  bool lossless = true;
  std::string ansi = platform::Utf8ToAnsi(PathUtf8(path), &lossless);
  if (!lossless) return std::nullopt;
  return ansi;
}

std::string WithTrailingSeparator(std::string path) {
  // Whole characters decide: the second byte of a double-byte character closes nothing.
  while (path.size() > 1 && platform::EndsWithSeparator(path) &&
         platform::EndsWithSeparator(std::string_view(path).substr(0, path.size() - 1))) {
    path.pop_back();
  }
  if (!platform::EndsWithSeparator(path)) path += platform::kSeparator;
  return path;
}

}  // namespace host
