/*
 * Checks how host::Status::IoError turns an action word, a path and an errno value into an error
 * code and a message that names the file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/Status.h"

namespace {

TEST(StatusTest, ErrnoBecomesACodeAndAMessageNamingTheFile) {
  struct Case {
    int error;
    LmErr code;
    const char* message;
  };
  // ENOENT and ENOTDIR share one code, ENOMEM has its own, and the remaining rows fall to
  // kLmErrIO. An error of 0 adds no reason, so the message ends after the path.
  const Case kCases[] = {
      {ENOENT, kLmErrFileNotFound, "could not write /g/index.htm: No such file or directory"},
      {ENOTDIR, kLmErrFileNotFound, "could not write /g/index.htm: Not a directory"},
      {ENOMEM, kLmErrOutOfMemory, "could not write /g/index.htm: Cannot allocate memory"},
      {ENOSPC, kLmErrIO, "could not write /g/index.htm: the disk is full"},
      {EDQUOT, kLmErrIO, "could not write /g/index.htm: the disk quota is used up"},
      {EROFS, kLmErrIO, "could not write /g/index.htm: the file system is read-only"},
      {EIO, kLmErrIO, "could not write /g/index.htm: Input/output error"},
      {0, kLmErrIO, "could not write /g/index.htm"},
  };
  for (const Case& c : kCases) {
    const host::Status s = host::Status::IoError("write", "/g/index.htm", c.error);
    EXPECT_EQ(c.code, s.Code()) << c.message;
    EXPECT_EQ(c.message, s.Message());
  }
}

}  // namespace
