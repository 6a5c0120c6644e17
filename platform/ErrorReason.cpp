#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Platform.h"

namespace platform {

std::string ErrorReason(int error) {
  // The reasons a user can act on, in words that say what to do.
  switch (error) {
    case ENOSPC:
      return "the disk is full";
#ifdef EDQUOT  // not on Windows
    case EDQUOT:
      return "the disk quota is used up";
#endif
    case EROFS:
      return "the file system is read-only";
    case EBUSY:
      return "another program has the file open";
    default:
      return std::strerror(error);
  }
}

}  // namespace platform
