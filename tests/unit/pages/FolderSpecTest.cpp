/*
 * Exercises the folder helpers: filling a counted-path record, telling whether a path is a usable
 * folder, classifying one byte of a multi-byte text, and cutting the file name off a path. The
 * fixture sets the Chinese code page and script 25 before a test body runs. ByteTypeAt takes a
 * script directly or, on request, reads the one in the test host's settings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "PagesFixture.h"
#include "pages/FolderSpec.h"

namespace pages_test {
namespace {

class FolderSpecTest : public PagesTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    // A fatal assertion in the base set-up only leaves that function, so without this check
    // UseCodePage would run on a half-prepared host.
    if (HasFatalFailure()) return;
    UseCodePage(kChinese);
  }
};

TEST_F(FolderSpecTest, RecordHoldsACountedPathAndRefusesOneThatDoesNotFit) {
  LmFolderSpec folderRecord;
  // The 0x77 fill exposes untouched bytes: the zeros below must have been written, while the gap
  // still reads 0x7777.
  std::memset(&folderRecord, 0x77, sizeof folderRecord);
  ASSERT_TRUE(FillFolderSpec(&folderRecord, "/photos/"));
  EXPECT_EQ(0, folderRecord.volume);
  EXPECT_EQ(0x7777, static_cast<uint16_t>(folderRecord.gap)) << "the gap is not written";
  EXPECT_EQ(0, folderRecord.parentId);
  EXPECT_EQ(8, folderRecord.path[0]);
  EXPECT_EQ(0, std::memcmp(folderRecord.path + 1, "/photos/", 9));

  // 1 + 252 + 1 gives 254 characters; with the count in front and the null behind they fill
  // indexes 0 to 255, so one more is refused.
  const std::string longest = "/" + std::string(252, 'p') + "/";
  ASSERT_TRUE(FillFolderSpec(&folderRecord, longest.c_str()));
  EXPECT_EQ(254, folderRecord.path[0]);
  EXPECT_EQ('\0', folderRecord.path[255]);

  std::memset(&folderRecord, 0x77, sizeof folderRecord);
  const std::string tooLong = longest + "q";
  EXPECT_FALSE(FillFolderSpec(&folderRecord, tooLong.c_str()));
  EXPECT_EQ(0x77, folderRecord.path[0]) << "a refused path leaves the record alone";
  EXPECT_FALSE(FillFolderSpec(&folderRecord, nullptr));
}

TEST_F(FolderSpecTest, FolderExistsTestsTheFolderItself) {
  const std::string root = testHost.Temp().Ansi();
  testHost.Temp().MakeFolder("folder");
  testHost.Temp().Write("file.txt", "x");
  testHost.Temp().MakeFolder("locked");
  fs::permissions(testHost.Temp().Native("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const struct {
    std::string path;
    bool mustBeWritable;
    bool exists;
  } kCases[] = {
      {root + "folder", false, true},
      {root + "folder/", true, true},
      {root + "file.txt", false, false},
      {root + "missing/", false, false},
      {root + "locked/", false, true},
      {root + "locked/", true, false},
      {"/", false, true},
      {"", false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.exists, FolderExists(c.path.c_str(), c.mustBeWritable))
        << c.path << (c.mustBeWritable ? " (writable)" : "");
  }
  EXPECT_FALSE(FolderExists(nullptr, false));
}

TEST_F(FolderSpecTest, ByteTypeFollowsTheScript) {
  // Type 0 is a single byte, -1 a lead byte and 1 a second byte. The literal breaks off before "b"
  // because the hex escape would otherwise take it as another digit.
  const struct {
    const char* text;
    int32_t index;
    int16_t script;
    int type;
  } kCases[] = {
      {"a\xB1\xED"
       "b",
       0, 25, 0},
      {"a\xB1\xED"
       "b",
       1, 25, -1},
      {"a\xB1\xED"
       "b",
       2, 25, 1},
      {"a\xB1\xED"
       "b",
       3, 25, 0},
      {"\xB1\xED", 1, 0, 0},
      {"\x81\x40", 1, 1, 1},
      {"\xA1\xA1", 1, 1, 0},
      {"\x81\x41", 0, 3, -1},
      {"\x81\x41", 1, 2, 0},
      {"\xA1\x5C", 1, 2, 1},
      {"\xB1\xED", 1, 7, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.type, ByteTypeAt(c.text, c.index, c.script))
        << "byte " << c.index << " in script " << c.script;
  }
  // -2 asks the host for its script.
  EXPECT_EQ(1, ByteTypeAt("\xB1\xED", 1, -2));
  // A new answer for the same bytes shows that the script is read again on each such call.
  testHost.Host().Settings().scriptCode = 0;
  EXPECT_EQ(0, ByteTypeAt("\xB1\xED", 1, -2));
}

TEST_F(FolderSpecTest, FileNameOfKeepsTheExtension) {
  EXPECT_EQ("c.d.jpg", FileNameOf("/a/b/c.d.jpg"));
  EXPECT_EQ("index.htm", FileNameOf("index.htm"));
  EXPECT_EQ("", FileNameOf("/a/b/"));
}

}  // namespace
}  // namespace pages_test
