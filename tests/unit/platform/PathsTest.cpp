#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

struct Split {
  const char* path;
  const char* folder;
  const char* name;
  const char* extension;
};

constexpr Split kSplits[] = {
    {"/photos/2021/IMG_0001.JPG", "/photos/2021/", "IMG_0001", ".JPG"},
    {"photo.JPGL", "", "photo", ".JPGL"},
    {"archive.tar.gz", "", "archive.tar", ".gz"},
    {"/photos.old/readme", "/photos.old/", "readme", ""},  // a dot in a folder is no extension
    {"/photos/", "/photos/", "", ""},
    {"/", "/", "", ""},
    {"", "", "", ""},
    {".hidden", "", "", ".hidden"},
    {"/a/name.", "/a/", "name", "."},
    {"a\\b.c", "", "a\\b", ".c"},  // a backslash is an ordinary character
};

TEST(SplitPathTest, SplitsIntoFolderNameAndExtension) {
  for (const Split& c : kSplits) {
    std::string drive = "x", folder, name, extension;
    platform::SplitPath(c.path, &drive, &folder, &name, &extension);
    EXPECT_EQ("", drive) << c.path;
    EXPECT_EQ(c.folder, folder) << c.path;
    EXPECT_EQ(c.name, name) << c.path;
    EXPECT_EQ(c.extension, extension) << c.path;
  }
}

TEST(SplitPathTest, KeepsDoubleByteCharactersWhole) {
  testing_support::ScopedCodePage scoped(936);
  // "乗" ends in a backslash byte and "😀" is four bytes with digits inside.
  const std::string path = platform::Utf8ToAnsi("/相册/乗😀.图.jpg");
  std::string folder, name, extension;
  platform::SplitPath(path.c_str(), nullptr, &folder, &name, &extension);
  EXPECT_EQ(platform::Utf8ToAnsi("/相册/"), folder);
  EXPECT_EQ(platform::Utf8ToAnsi("乗😀.图"), name);
  EXPECT_EQ(".jpg", extension);
  // Parts not asked for may be null.
  platform::SplitPath(path.c_str(), nullptr, nullptr, &name, nullptr);
  EXPECT_EQ(platform::Utf8ToAnsi("乗😀.图"), name);
  platform::SplitPath(nullptr, nullptr, &folder, &name, &extension);
  EXPECT_EQ("", folder + name + extension);
}

struct SeparatorCase {
  int codePage;
  const char* utf8Path;  // converted to the code page
  bool endsWithSeparator;
};

// Only "/" separates here; "\\" is a name byte, so Windows-looking paths are not closed and keep
// their backslashes in an address. A name ending in 誠 (D5 5C in 936) is not closed either.
TEST(SeparatorTest, OnlyASlashOfItsOwnClosesAPath) {
  const SeparatorCase kCases[] = {
      {936, "/photos/誠", false},
      {936, "/photos/誠/", true},
      {936, "/photos/乗😀/", true},  // a four-byte character before the separator
      {936, "C:\\", false},
      {936, "C:\\photos\\", false},
      {936, "\\\\server\\share\\", false},
      {1252, "/photos", false},
      {1252, "/Café/", true},
      {1252, "/", true},
      {1252, "", false},
      {65001, "/照片/誠", false},
      {65001, "/照片/誠/", true},
  };
  for (const SeparatorCase& c : kCases) {
    testing_support::ScopedCodePage scoped(c.codePage);
    bool lossless = false;
    const std::string path = platform::Utf8ToAnsi(c.utf8Path, &lossless);
    ASSERT_TRUE(lossless) << c.utf8Path;
    EXPECT_EQ(c.endsWithSeparator, platform::EndsWithSeparator(path))
        << c.utf8Path << " in " << c.codePage;
    EXPECT_EQ(path, platform::WithForwardSlashes(path)) << c.utf8Path << " in " << c.codePage;
  }
}

struct DateCase {
  int codePage;
  const char* format;  // printf layout of year, month, day in that order of arguments
};

TEST(TodayShortDateTest, FollowsTheLocaleOfTheCodePage) {
  const DateCase kCases[] = {{936, "%1$d/%2$d/%3$d"}, {1252, "%2$d/%3$d/%1$d"}};
  for (const DateCase& c : kCases) {
    testing_support::ScopedCodePage scoped(c.codePage);
    // Read the clock on both sides, in case the day changes in between.
    const auto expected = [&] {
      const std::time_t now = std::time(nullptr);
      struct tm local;
      localtime_r(&now, &local);
      char text[32];
      std::snprintf(text, sizeof text, c.format, local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday);
      return std::string(text);
    };
    const std::string before = expected();
    const std::string today = platform::TodayShortDate();
    const std::string after = expected();
    EXPECT_TRUE(today == before || today == after) << c.codePage << ": " << today;
    EXPECT_EQ(std::string::npos, today.find("/0")) << "no leading zeros: " << today;
  }
}

}  // namespace
