// Splitting Windows paths into drive, folder, name and extension.

#include <string_view>

#include "platform/Platform.h"

namespace platform {

// Both "\\" and "/" separate, but only where the byte is a character of its own: in a
// double-byte code page 0x5C is also a trail byte (the second byte of 誠 in 936), which must
// not cut a name in two. Neither ':' nor '.' is ever a trail byte.
void SplitPath(const char* path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension) {
  const std::string_view text = path != nullptr ? std::string_view(path) : std::string_view();
  size_t start = 0;
  if (text.size() >= 2 && text[1] == ':') start = 2;
  size_t nameStart = start;
  size_t dot = std::string_view::npos;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      nameStart = i + 1;
      dot = std::string_view::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
  const size_t nameEnd = dot == std::string_view::npos ? text.size() : dot;
  if (drive != nullptr) drive->assign(text.substr(0, start));
  if (folder != nullptr) folder->assign(text.substr(start, nameStart - start));
  if (name != nullptr) name->assign(text.substr(nameStart, nameEnd - nameStart));
  if (extension != nullptr) extension->assign(text.substr(nameEnd));
}

}  // namespace platform
