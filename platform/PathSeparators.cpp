// The folder separators of ANSI paths, shared by the platforms: which bytes separate comes from
// kSeparator, and which bytes are the second of a double-byte character from the code page.

#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace platform {
namespace {

// "/" separates on every platform; kSeparator is "\\" on Windows.
bool IsSeparatorByte(char c) { return c == kSeparator || c == '/'; }

// Calls visit(index, length) for each character of path in the ANSI code page. A separator byte
// never starts a character of several bytes, so a separator is always a character of length 1.
template <typename Visit>
void ForEachCharacter(std::string_view path, Visit visit) {
  for (size_t i = 0; i < path.size();) {
    const size_t length = CharacterLength(path.substr(i));
    visit(i, length);
    i += length;
  }
}

}  // namespace

bool EndsWithSeparator(std::string_view path) {
  if (path.empty() || !IsSeparatorByte(path.back())) return false;
  size_t last = 0;
  ForEachCharacter(path, [&](size_t index, size_t) { last = index; });
  return last + 1 == path.size();
}

std::string WithForwardSlashes(std::string_view path) {
  std::string out(path);
  ForEachCharacter(path, [&](size_t index, size_t length) {
    if (length == 1 && IsSeparatorByte(out[index])) out[index] = '/';
  });
  return out;
}

}  // namespace platform
