// Splitting paths into folder, name and extension.

#include <cstring>
#include <string_view>

#include "platform/Platform.h"

namespace platform {

// Searching bytes is safe in both code pages: neither '/' nor '.' occurs inside a double-byte
// or four-byte character, so a byte of that value is always the character itself. A backslash
// can be a trail byte and is therefore not treated as a separator.
void SplitPath(const char* path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension) {
  const std::string_view text = path != nullptr ? std::string_view(path) : std::string_view();
  const size_t slash = text.rfind(kSeparator);
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view last = text.substr(nameStart);
  const size_t dot = last.rfind('.');
  const size_t nameLength = dot == std::string_view::npos ? last.size() : dot;
  if (drive != nullptr) drive->clear();
  if (folder != nullptr) folder->assign(text.substr(0, nameStart));
  if (name != nullptr) name->assign(last.substr(0, nameLength));
  if (extension != nullptr) extension->assign(last.substr(nameLength));
}

}  // namespace platform
