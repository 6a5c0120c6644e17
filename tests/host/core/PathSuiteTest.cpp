// The GetPath suite: the absolute, normalised form of a path.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/AnsiText.h"
#include "core/Suites.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Asks the GetPath suite for paths in a real temporary tree that holds folders, a file and a
// folder link. PathText makes one suite call and turns the outcome into text: the path in UTF-8,
// or "error N" when the suite refuses, so both are compared the same way. Input is ANSI and
// follows base, while expected answers are UTF-8 and follow root, the same folder with its links
// resolved.
class PathSuiteTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so code page 936 is in force before temp and base are
  // made.
  testing_support::ScopedCodePage codePage{936};
  PathSuiteTest() {
    temp.MakeFolder("a/b");
    temp.MakeFolder("图片");
    temp.Write("a/file.txt");
    fs::create_directory_symlink(temp.Native("a"), temp.Native("link"));
  }
  std::string PathText(const std::string& ansiPath, uint32_t size = 300) {
    // Filled with 'z' instead of zeros, so an answer written without its terminator would show up
    // as trailing letters.
    std::vector<char> buffer(size, 'z');
    LmErr err = host::GetPathSuite().GetPathText(ansiPath.c_str(), buffer.data(), size);
    if (err != kLmNoError) return "error " + std::to_string(err);
    return platform::AnsiToUtf8(buffer.data());
  }
  testing_support::TempFolder temp;
  // UTF-8, links resolved, ending with '/'.
  std::string root = host::WithTrailingSeparator(fs::canonical(temp.Path()).string());
  std::string base = temp.Ansi();
};

TEST_F(PathSuiteTest, GivesAbsoluteResolvedPathsWithFoldersEndingInTheSeparator) {
  struct Case {
    std::string in;    // ANSI, after base
    std::string want;  // UTF-8, after root
  };
  const Case kCases[] = {
      {"a/./b/../b/", "a/b/"},
      {"a/b", "a/b/"},
      {"a//file.txt", "a/file.txt"},
      {"link/file.txt", "a/file.txt"},
      {"link", "a/"},
      {"missing/../a/new.htm", "a/new.htm"},
      {"nothere/", "nothere/"},
      {"nothere", "nothere"},
      {platform::Utf8ToAnsi("图片/x.jpg"), "图片/x.jpg"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(root + c.want, PathText(base + c.in)) << platform::AnsiToUtf8(c.in);
  }
  EXPECT_EQ("/", PathText("/"));
  EXPECT_EQ("/", PathText("/.."));
}

TEST_F(PathSuiteTest, RelativePathsStartAtTheWorkingFolder) {
  std::string cwd = fs::canonical(fs::current_path()).string();
  EXPECT_EQ(host::WithTrailingSeparator(cwd) + "no-such-thing/x.htm",
            PathText("./no-such-thing/x.htm"));
}

TEST_F(PathSuiteTest, RefusesRatherThanCuts) {
  std::string want = root + "a/file.txt";
  // The size counts the terminating zero: length plus one just fits, and one byte less is refused
  // instead of giving a shortened path.
  EXPECT_EQ(want, PathText(base + "a/file.txt", uint32_t(want.size() + 1)));
  EXPECT_EQ("error " + std::to_string(kLmErrPathTooLong),
            PathText(base + "a/file.txt", uint32_t(want.size())));
  char buffer[8];
  EXPECT_EQ(kLmErrParam, host::GetPathSuite().GetPathText(nullptr, buffer, sizeof buffer));
  EXPECT_EQ(kLmErrParam, host::GetPathSuite().GetPathText("", buffer, sizeof buffer));
  EXPECT_EQ(kLmErrParam, host::GetPathSuite().GetPathText("/", buffer, 0));
}

}  // namespace
