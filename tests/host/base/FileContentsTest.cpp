/*
 * Checks host::ReadWholeFile on real paths: regular files come back byte for byte, while a refused
 * path gives its error code, a message holding both reason and path, and an output left as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/FileContents.h"
#include "support/TempFolder.h"

namespace {

using testing_support::TempFolder;

TEST(FileContentsTest, ReadsRegularFilesWhole) {
  TempFolder folder;
  // The length is given because the bytes hold a NUL; from the literal alone the string would end
  // after "a".
  const std::string bytes("a\0b\r\n", 5);
  folder.Write("action.json", bytes);
  std::string text;
  ASSERT_TRUE(host::ReadWholeFile(folder.Native("action.json"), &text).IsOk());
  EXPECT_EQ(bytes, text);
  std::vector<uint8_t> raw;
  // The limit is inclusive: 5 bytes are read under a limit of 5.
  ASSERT_TRUE(host::ReadWholeFile(folder.Native("action.json"), &raw, 5).IsOk());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), raw);
}

TEST(FileContentsTest, RefusesWhatIsNoRegularFileOrTooLarge) {
  TempFolder folder;
  folder.Write("big.json", std::string(100, 'x'));
  folder.MakeFolder("folder.json");
  ASSERT_EQ(0, mkfifo(folder.Native("fifo.json").c_str(), 0600));
  struct Case {
    std::string path;
    LmErr code;
    const char* reason;
  };
  const Case kCases[] = {
      {folder.Native("missing.json"), kLmErrFileNotFound, "No such file"},
      {folder.Native("folder.json"), kLmErrIO, "it is a folder, not a regular file"},
      // Without a writer a FIFO would block the read for ever.
      {folder.Native("fifo.json"), kLmErrIO, "it is a FIFO, not a regular file"},
      {"/dev/zero", kLmErrIO, "it is a device, not a regular file"},
      {folder.Native("big.json"), kLmErrIO, "it is larger than 99 bytes"},
  };
  for (const Case& c : kCases) {
    std::string text = "unchanged";
    // Under a limit of 99 the 100-byte file is one byte too large; the other paths are refused for
    // what they are, whatever their size.
    const host::Status s = host::ReadWholeFile(c.path, &text, 99);
    EXPECT_EQ(c.code, s.Code()) << c.path;
    EXPECT_NE(std::string::npos, s.Message().find(c.reason)) << s.Message();
    EXPECT_NE(std::string::npos, s.Message().find(c.path)) << s.Message();
    EXPECT_EQ("unchanged", text);
  }
}

}  // namespace
