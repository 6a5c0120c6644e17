// The one reading of OpenFile's mode strings, shared by the platforms.

#include <cerrno>
#include <string>

#include "platform/Internal.h"

namespace platform::internal {

bool ParseOpenMode(const char* mode, OpenMode* parsed) {
  if (mode == nullptr) return Fail(EINVAL);
  std::string access;
  OpenMode result;
  for (const char* m = mode; *m != '\0'; ++m) {
    if (*m == 'b') result.text = false;
    if (*m != 't' && *m != 'b') access.push_back(*m);
  }
  if (access == "r") {
    *parsed = result;
    return true;
  }
  if (access == "w" || access == "w+") {
    result.write = true;
    result.update = access == "w+";
    *parsed = result;
    return true;
  }
  return Fail(EINVAL);
}

}  // namespace platform::internal
