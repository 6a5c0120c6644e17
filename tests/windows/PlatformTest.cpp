// The Windows platform layer: the code pages as the system's converters give them (where they
// differ from GB18030: 0x80 is the euro sign in 936, and there are no four-byte forms), paths
// with drives and "\\", and files through the wide calls under names of both code pages.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicWriter.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

using namespace std::string_view_literals;
using platform::AnsiToUtf8;
using platform::Utf8ToAnsi;
using testing_support::ScopedCodePage;

TEST(WindowsCodePageTest, StartsWithTheSystemsAnsiCodePage) {
  // This has to come before any change of code page, as it checks the value the layer starts with.
  EXPECT_EQ(static_cast<int>(GetACP()), platform::AnsiCodePage());
  ScopedCodePage scoped(936);
  EXPECT_TRUE(platform::SetAnsiCodePage(1252));
  EXPECT_EQ(1252, platform::AnsiCodePage());
  // Picks a page that is not the system's ANSI one: normally 437, but 850 where 437 is itself the
  // ANSI page. The check after it shows that a refused page leaves the current 1252 in force.
  EXPECT_FALSE(platform::SetAnsiCodePage(437 == GetACP() ? 850 : 437));
  EXPECT_EQ(1252, platform::AnsiCodePage());
}

TEST(WindowsCodePageTest, LeadBytesFollowTheCodePage) {
  {
    ScopedCodePage scoped(936);
    for (int b = 0; b < 256; ++b) {
      // Both ends matter: 0x80 and 0xFF fall just outside the range and are not lead bytes in 936.
      EXPECT_EQ(b >= 0x81 && b <= 0xFE, platform::IsLeadByte(static_cast<unsigned char>(b)))
          << "byte " << b;
    }
  }
  ScopedCodePage scoped(1252);
  for (int b = 0; b < 256; ++b) EXPECT_FALSE(platform::IsLeadByte(static_cast<unsigned char>(b)));
}

// One character sequence in both encodings, checked in both directions. The sources hold no
// four-byte or unmapped characters, so each conversion must report itself lossless.
struct Encoding {
  const char* utf8;
  std::string_view ansi;
};

TEST(WindowsCodePageTest, Cp936EncodesAsTheSystemDoes) {
  // Two entries have 0x5C, the code of a backslash, as a trail byte. In 81 5C 5C the first 5C
  // belongs to the character and the second is a real backslash.
  const Encoding kCases[] = {
      {"photo", "photo"sv}, {"中文", "\xD6\xD0\xCE\xC4"sv},
      {"é", "\xA8\xA6"sv},  {"乗\\", "\x81\x5C\\"sv},
      {"誠", "\xD5\x5C"sv}, {"€", "\x80"sv},  // one byte here, two in GB18030
  };
  ScopedCodePage scoped(936);
  for (const Encoding& c : kCases) {
    // The flag starts at the opposite of the expected result, so a converter that never writes it
    // fails.
    bool lossless = false;
    EXPECT_EQ(c.ansi, Utf8ToAnsi(c.utf8, &lossless)) << c.utf8;
    EXPECT_TRUE(lossless) << c.utf8;
    lossless = false;
    EXPECT_EQ(c.utf8, AnsiToUtf8(c.ansi, &lossless)) << c.utf8;
    EXPECT_TRUE(lossless) << c.utf8;
  }
}

// The direction depends on the table: in the first one the input is ANSI and the result UTF-8, in
// the second the reverse.
struct Lossy {
  int codePage;
  std::string_view in;
  const char* want;
};

TEST(WindowsCodePageTest, WhatTheCodePageLacksBecomesQuestionMarks) {
  // GB18030's four-byte forms are no characters of 936: each of their bytes stands alone.
  const Lossy kAnsi[] = {
      {936, "a\x81"sv, "a?"},
      {936, "\x81\x30\x81\x30"sv, "?0?0"},
      {936, "\xFF\xD6\xD0"sv, "?中"},
  };
  // In the second case 0x30 is too low to be a trail byte, so each 0x81 becomes '?' and each 0x30
  // stays the digit 0, giving ?0?0.
  for (const Lossy& c : kAnsi) {
    ScopedCodePage scoped(c.codePage);
    bool lossless = true;
    EXPECT_EQ(c.want, AnsiToUtf8(c.in, &lossless)) << "input: " << c.in;
    EXPECT_FALSE(lossless) << "input: " << c.in;
  }
  const Lossy kUtf8[] = {
      {936, "😀a"sv, "?a"},                           // no four-byte form: one '?' for the character
      {936, "\xC2\x80"sv, "?"},                      // U+0080 has none either
      {936, "a\xC3"sv, "a?"},                        // cut short
      {1252, "中a"sv, "?a"},    {1252, "Ā"sv, "?"},  // no look-alike: the best fit would be "A"
  };
  for (const Lossy& c : kUtf8) {
    ScopedCodePage scoped(c.codePage);
    bool lossless = true;
    EXPECT_EQ(c.want, Utf8ToAnsi(c.in, &lossless)) << "code page " << c.codePage;
    EXPECT_FALSE(lossless) << "code page " << c.codePage;
  }
}

TEST(WindowsCodePageTest, EveryByteRoundTripsThrough1252) {
  ScopedCodePage scoped(1252);
  std::string all;
  // Starts at 1 to leave out the null byte, which gives 255 bytes. Some of them have no printable
  // character in 1252, yet they must still come back unchanged.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  bool toUtf8 = false, back = false;
  const std::string utf8 = AnsiToUtf8(all, &toUtf8);
  EXPECT_TRUE(toUtf8);
  EXPECT_EQ(all, Utf8ToAnsi(utf8, &back));
  EXPECT_TRUE(back);
  // A round trip alone would also pass with a wrong but reversible mapping, so two known values
  // are pinned: E9 becomes C3 A9, and 80 becomes the euro sign E2 82 AC.
  EXPECT_EQ("caf\xC3\xA9 \xE2\x82\xAC", AnsiToUtf8("caf\xE9 \x80"));
}

// Joining the four parts in order gives the path back: the drive keeps its colon, the folder its
// last separator and the extension its dot.
struct Split {
  const char* path;
  const char* drive;
  const char* folder;
  const char* name;
  const char* extension;
};

TEST(WindowsSplitPathTest, SplitsDriveFolderNameAndExtension) {
  // The cases cover a path relative to a drive, which has no folder, both kinds of separator in
  // one path, and a network path, which has no drive. With several dots the last one starts the
  // extension, so a.b.c gives a.b and .c.
  const Split kCases[] = {
      {"C:\\photos\\2021\\IMG_0001.JPG", "C:", "\\photos\\2021\\", "IMG_0001", ".JPG"},
      {"C:\\", "C:", "\\", "", ""},
      {"C:photo.jpg", "C:", "", "photo", ".jpg"},
      {"D:/mixed\\seps/a.b.c", "D:", "/mixed\\seps/", "a.b", ".c"},
      {"\\\\server\\share\\x.htm", "", "\\\\server\\share\\", "x", ".htm"},
      {"photo", "", "", "photo", ""},
  };
  for (const Split& c : kCases) {
    std::string drive, folder, name, extension;
    platform::SplitPath(c.path, &drive, &folder, &name, &extension);
    EXPECT_EQ(c.drive, drive) << c.path;
    EXPECT_EQ(c.folder, folder) << c.path;
    EXPECT_EQ(c.name, name) << c.path;
    EXPECT_EQ(c.extension, extension) << c.path;
  }
}

TEST(WindowsSplitPathTest, ATrailByte5CSeparatesNothing) {
  ScopedCodePage scoped(936);
  // The two characters encode as D5 5C and 81 5C. A splitter that looked at single bytes would
  // take each 5C for a separator and cut the characters in half.
  const std::string path = Utf8ToAnsi("C:\\相册\\誠\\乗.图.jpg");
  std::string drive, folder, name, extension;
  platform::SplitPath(path.c_str(), &drive, &folder, &name, &extension);
  EXPECT_EQ("C:", drive);
  EXPECT_EQ(Utf8ToAnsi("\\相册\\誠\\"), folder);
  EXPECT_EQ(Utf8ToAnsi("乗.图"), name);
  EXPECT_EQ(".jpg", extension);
  // In 1252 the same bytes are single characters, and 0x5C separates.
  ScopedCodePage single(1252);
  // Null is passed for the parts not wanted. Under 936 the bytes D5 5C would be one character and
  // the folder would end right after the drive; here the 5C ends the folder and b is the name.
  platform::SplitPath("C:\\a\xD5\\b.jpg", nullptr, &folder, &name, nullptr);
  EXPECT_EQ("\\a\xD5\\", folder);
  EXPECT_EQ("b", name);
}

struct SeparatorCase {
  int codePage;
  std::string_view path;  // bytes of the code page
  bool endsWithSeparator;
  const char* withForwardSlashes;
};

// Both "\\" and "/" close a path, but a 0x5C that ends a double-byte character closes nothing:
// a folder named 誠 (D5 5C) or 乗 (81 5C, a lead byte below the GB2312 range) is not closed, and
// in an address its second byte stays.
TEST(WindowsSeparatorTest, ATrailByte5CClosesNothing) {
  const SeparatorCase kCases[] = {
      {936, "C:\\photos\\\xD5\x5C"sv, false, "C:/photos/\xD5\x5C"},
      {936, "C:\\photos\\\xD5\x5C\\"sv, true, "C:/photos/\xD5\x5C/"},
      {936, "\xD5\x5C"sv, false, "\xD5\x5C"},
      {936, "C:\\\x81\x5C"sv, false, "C:/\x81\x5C"},
      {936, "C:\\\xD5\x5C\\index.htm"sv, false, "C:/\xD5\x5C/index.htm"},
      {936, "C:\\"sv, true, "C:/"},
      {936, "C:\\photos\\"sv, true, "C:/photos/"},
      {936, "C:/photos/"sv, true, "C:/photos/"},
      {936, "\\\\server\\share\\"sv, true, "//server/share/"},
      {936, "C:\\photos"sv, false, "C:/photos"},
      {936, "photos"sv, false, "photos"},
      {936, ""sv, false, ""},
      // In 1252 the same bytes are single characters, and 0x5C closes.
      {1252, "C:\\photos\\\xD5\x5C"sv, true, "C:/photos/\xD5/"},
      {1252, "C:\\Caf\xE9"sv, false, "C:/Caf\xE9"},
  };
  for (const SeparatorCase& c : kCases) {
    ScopedCodePage scoped(c.codePage);
    const std::string path(c.path);
    EXPECT_EQ(c.endsWithSeparator, platform::EndsWithSeparator(path))
        << AnsiToUtf8(path) << " in " << c.codePage;
    EXPECT_EQ(c.withForwardSlashes, platform::WithForwardSlashes(path))
        << AnsiToUtf8(path) << " in " << c.codePage;
  }
}

class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // Process ids repeat between the Wine prefix's parallel runs: the clock tells them apart.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // GetTempPathW ends its result with a backslash, so the folder name is appended directly.
    folder_ = std::wstring(base) + L"vitrine-platform-" + std::to_wstring(GetCurrentProcessId()) +
              L"-" + std::to_wstring(now.QuadPart);
    // Creation fails if the folder already exists, so a test never starts among another run's
    // files.
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr)) << GetLastError();
  }
  void TearDown() override {
    std::wstring pattern = folder_ + L"\\*";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring path = folder_ + L"\\" + found.cFileName;
        // DeleteFileW refuses read-only files, and the read-only test leaves one behind.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        // Cleanup goes one level deep: a subfolder is removed only if the test has already emptied
        // it.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          RemoveDirectoryW(path.c_str());
        } else {
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(search, &found));
      // The search has to be closed before the folder itself is removed, since its open handle
      // would hold the folder.
      FindClose(search);
    }
    RemoveDirectoryW(folder_.c_str());
  }
  // The ANSI path of a name in the test folder, the name given in UTF-8.
  std::string Path(const char* utf8Name) {
    // The name is encoded in the code page in force at the time of the call, so a test must choose
    // its page before it builds paths. The flag is not looked at, so names have to exist in that
    // page.
    bool lossless = false;
    std::string folder;
    for (wchar_t c : folder_) folder += static_cast<char>(c);  // the temp folder is ASCII
    return folder + "\\" + Utf8ToAnsi(utf8Name, &lossless);
  }
  std::wstring folder_;
};

TEST_F(WindowsFilesTest, NamesOfBothCodePagesReachTheSameFiles) {
  for (int codePage : {936, 1252}) {
    ScopedCodePage scoped(codePage);
    const char* name = codePage == 936 ? "誠 相册" : "café";
    const std::string folder = Path(name) + "\\";
    ASSERT_TRUE(platform::CreateFolder(folder.c_str())) << codePage << " errno " << errno;
    platform::FileAttributes attributes;
    ASSERT_TRUE(platform::ReadFileAttributes(folder.c_str(), &attributes)) << codePage;
    EXPECT_TRUE(attributes.isDirectory);
    // A folder named with a 0x5C trail byte is one folder, not a parent and a sibling.
    const std::string page = folder + "index.htm";
    std::FILE* file = platform::OpenFile(page.c_str(), "w");
    ASSERT_NE(nullptr, file) << codePage;
    std::fputs("<P>\n</P>\n", file);
    platform::CloseFile(file);
    file = platform::OpenFile(page.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    char bytes[32] = {};
    const size_t count = std::fread(bytes, 1, sizeof bytes, file);
    platform::CloseFile(file);
    EXPECT_EQ("<P>\r\n</P>\r\n", std::string(bytes, count)) << "text mode stores CR LF";
    platform::FoundFile found;
    ASSERT_TRUE(platform::FindFile(page.c_str(), &found));
    EXPECT_EQ("index.htm", found.name);
    EXPECT_TRUE(platform::CopyFileReplacing(page.c_str(), (folder + "copy.htm").c_str()));
    EXPECT_TRUE(platform::RemoveFile(page.c_str()));
    EXPECT_FALSE(platform::RemoveFile(page.c_str()));
    EXPECT_TRUE(platform::RemoveFile((folder + "copy.htm").c_str()));
    // The folder holds the very name asked for, as the system's wide calls see it.
    wchar_t wide[64] = {};
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, 64);
    EXPECT_TRUE(RemoveDirectoryW((folder_ + L"\\" + wide).c_str())) << codePage;
  }
}

TEST_F(WindowsFilesTest, AReadOnlyFileIsNotReplaced) {
  const std::string source = Path("a.txt"), target = Path("b.txt");
  std::FILE* file = platform::OpenFile(source.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  platform::CloseFile(file);
  ASSERT_TRUE(platform::CopyFileReplacing(source.c_str(), target.c_str()));
  const std::wstring wideTarget = folder_ + L"\\b.txt";
  SetFileAttributesW(wideTarget.c_str(), FILE_ATTRIBUTE_READONLY);
  platform::FileAttributes attributes;
  ASSERT_TRUE(platform::ReadFileAttributes(target.c_str(), &attributes));
  EXPECT_TRUE(attributes.isReadOnly);
  EXPECT_FALSE(platform::CopyFileReplacing(source.c_str(), target.c_str()));
  EXPECT_FALSE(platform::ReadFileAttributes((source + "\\").c_str(), &attributes))
      << "a file named with a trailing separator is no folder";
}

class WindowsWritesTest : public WindowsFilesTest {
 protected:
  void SetUp() override {
    WindowsFilesTest::SetUp();
    platform::TakeWriteFailure(nullptr);
  }
  // The system (UTF-8) path that the writer takes.
  std::string SystemPath(const char* utf8Name) { return AnsiToUtf8(Path(utf8Name)); }
  static std::string Read(const std::string& ansiPath) {
    std::string bytes;
    EXPECT_EQ(platform::ReadResult::kRead,
              platform::ReadRegularFile(ansiPath.c_str(), 1 << 20, &bytes))
        << ansiPath;
    return bytes;
  }
  static void Write(const std::string& ansiPath, const char* bytes) {
    std::FILE* file = platform::OpenFile(ansiPath.c_str(), "wb");
    ASSERT_NE(nullptr, file) << ansiPath;
    std::fputs(bytes, file);
    ASSERT_EQ(0, platform::CloseFile(file));
  }
  // The names in the test folder, sorted as the system lists them.
  std::vector<std::string> List() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..")
        names.push_back(AnsiToUtf8(std::string(name.begin(), name.end())));  // ASCII names only
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(WindowsWritesTest, APageIsReplacedWholeWhenItIsClosed) {
  Write(Path("index.htm"), "the previous, longer page");
  std::FILE* page = platform::OpenFile(Path("index.htm").c_str(), "w");
  ASSERT_NE(nullptr, page);
  std::fputs("<P>new</P>\n", page);
  std::fflush(page);
  EXPECT_EQ("the previous, longer page", Read(Path("index.htm"))) << "untouched until closed";
  EXPECT_EQ(0, platform::CloseFile(page));
  EXPECT_EQ("<P>new</P>\r\n", Read(Path("index.htm")));
  // A stream opened for update reads back what it wrote.
  std::FILE* image = platform::OpenFile(Path("image.jpg").c_str(), "w+b");
  ASSERT_NE(nullptr, image);
  std::fputs("jpeg\n", image);
  std::rewind(image);
  char back[6] = {};
  EXPECT_EQ(5u, std::fread(back, 1, 5, image));
  EXPECT_STREQ("jpeg\n", back);
  EXPECT_EQ(0, platform::CloseFile(image));
  EXPECT_EQ("jpeg\n", Read(Path("image.jpg")));
  EXPECT_TRUE(platform::WriteFileAtomically(SystemPath("image.jpg"), "png"));
  EXPECT_EQ("png", Read(Path("image.jpg")));
  EXPECT_EQ((std::vector<std::string>{"image.jpg", "index.htm"}), List()) << "no temporary file";
  platform::WriteFailure failure;
  EXPECT_FALSE(platform::TakeWriteFailure(&failure)) << failure.operation << " " << failure.path;
  // Appending and updating in place are not offered.
  EXPECT_EQ(nullptr, platform::OpenFile(Path("image.jpg").c_str(), "a"));
  EXPECT_EQ(EINVAL, errno);
  EXPECT_EQ(nullptr, platform::OpenFile(Path("image.jpg").c_str(), "r+"));
}

TEST_F(WindowsWritesTest, AFailedWriteLeavesTheOldFileAndRecordsTheFirstFailure) {
  Write(Path("locked.htm"), "old page");
  Write(Path("image.jpg"), "old image");
  ASSERT_TRUE(platform::CreateFolder(Path("taken.htm").c_str()));
  {
    // The move over a folder fails after the content was written.
    platform::AtomicWriter writer;
    ASSERT_TRUE(writer.Open(SystemPath("taken.htm")));
    ASSERT_TRUE(writer.Write("new page", 8));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(EACCES, errno);
    EXPECT_STREQ("replace", writer.FailedStep());
  }
  {
    // Dropped before the commit, as by a failure elsewhere.
    platform::AtomicWriter writer;
    ASSERT_TRUE(writer.Open(SystemPath("image.jpg")));
    ASSERT_TRUE(writer.Write("new", 3));
  }
  const char* step = "";
  EXPECT_FALSE(platform::WriteFileAtomically(SystemPath("missing\\image.jpg"), "x", &step));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_STREQ("create a temporary file for", step);
  // A read-only page is refused before anything is written.
  ASSERT_TRUE(SetFileAttributesW((folder_ + L"\\locked.htm").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(nullptr, platform::OpenFile(Path("locked.htm").c_str(), "w"));
  EXPECT_EQ(EACCES, errno);
  SetFileAttributesW((folder_ + L"\\locked.htm").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ("old page", Read(Path("locked.htm")));
  EXPECT_EQ("old image", Read(Path("image.jpg")));
  EXPECT_EQ((std::vector<std::string>{"image.jpg", "locked.htm", "taken.htm"}), List())
      << "no temporary file";

  platform::WriteFailure failure;
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_EQ(SystemPath("taken.htm"), failure.path);
  EXPECT_EQ("replace", failure.operation);
  EXPECT_EQ(EACCES, failure.error);
  EXPECT_FALSE(platform::TakeWriteFailure(&failure)) << "taken once, and only the first kept";
  EXPECT_EQ(nullptr, platform::OpenFile(Path("pages\\a.htm").c_str(), "w"));
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_EQ(SystemPath("pages\\a.htm"), failure.path);
}

// A page that another process holds open without sharing (a virus scanner, a sync client): the
// stream is written, its commit fails, the caller learns it from CloseFile with the reason, and
// the page stays as it was until the holder lets go.
TEST_F(WindowsWritesTest, APageHeldOpenByAnotherProgramFailsItsCommit) {
  Write(Path("index.htm"), "old page");
  HANDLE holder = CreateFileW((folder_ + L"\\index.htm").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  std::FILE* page = platform::OpenFile(Path("index.htm").c_str(), "w");
  if (page != nullptr) {
    std::fputs("new page\n", page);
    EXPECT_EQ(EOF, platform::CloseFile(page));
  }
  // A sharing violation; some systems answer the replacement of a file in use with access denied.
  const int error = errno;
  EXPECT_TRUE(error == EBUSY || error == EACCES) << error;
  if (error == EBUSY) {
    EXPECT_EQ("another program has the file open", platform::ErrorReason(error));
  }
  CloseHandle(holder);
  EXPECT_EQ("old page", Read(Path("index.htm")));
  EXPECT_EQ((std::vector<std::string>{"index.htm"}), List()) << "no temporary file";
  Write(Path("index.htm"), "new page");
  EXPECT_EQ("new page", Read(Path("index.htm")));
}

// A gallery deeper than MAX_PATH: the wide calls take its paths with the \\?\ prefix, so its
// folders, pages and copies are made, found, read and removed like any others.
TEST_F(WindowsWritesTest, PathsBeyondMaxPathAreWrittenAndRead) {
  std::vector<std::string> folders = {Path("long")};
  ASSERT_TRUE(platform::CreateFolder(folders.back().c_str()));
  while (folders.back().size() < 270) {
    folders.push_back(folders.back() + "\\" + std::string(40, 'd'));
    ASSERT_TRUE(platform::CreateFolder(folders.back().c_str())) << folders.back().size();
  }
  const std::string page = folders.back() + "\\index.htm";
  const std::string copy = folders.back() + "/copy.htm";
  ASSERT_GT(page.size(), 270u);
  Write(page, "<P>far</P>");
  EXPECT_EQ("<P>far</P>", Read(page));
  platform::FoundFile found;
  ASSERT_TRUE(platform::FindFile(page.c_str(), &found));
  EXPECT_EQ("index.htm", found.name);
  EXPECT_EQ(10u, found.size);
  EXPECT_TRUE(platform::CopyFileReplacing(page.c_str(), copy.c_str()));
  EXPECT_EQ("<P>far</P>", Read(copy));
  EXPECT_TRUE(platform::RemoveFile(copy.c_str()));
  EXPECT_TRUE(platform::RemoveFile(page.c_str()));
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
    const std::wstring wide(folder->begin(), folder->end());  // ASCII
    EXPECT_TRUE(RemoveDirectoryW((L"\\\\?\\" + wide).c_str())) << folder->size();
  }
}

TEST_F(WindowsWritesTest, OnlyARegularFileWithinTheLimitIsRead) {
  ScopedCodePage scoped(936);
  const std::string folder = Path("誠") + "\\";
  ASSERT_TRUE(platform::CreateFolder(folder.c_str()));
  Write(folder + "ten.txt", "0123456789");
  std::string bytes = "stale";
  EXPECT_EQ(platform::ReadResult::kRead,
            platform::ReadRegularFile((folder + "ten.txt").c_str(), 10, &bytes));
  EXPECT_EQ("0123456789", bytes);
  EXPECT_EQ(platform::ReadResult::kTooLarge,
            platform::ReadRegularFile((folder + "ten.txt").c_str(), 9, &bytes));
  EXPECT_EQ("", bytes);
  const struct {
    std::string path;
    platform::ReadResult result;
  } kCases[] = {
      {folder, platform::ReadResult::kNotRegularFile},
      {Path("誠"), platform::ReadResult::kNotRegularFile},
      {"NUL", platform::ReadResult::kNotRegularFile},
      {folder + "missing.txt", platform::ReadResult::kCannotOpen},
  };
  for (const auto& c : kCases) {
    bytes = "stale";
    EXPECT_EQ(c.result, platform::ReadRegularFile(c.path.c_str(), 1 << 20, &bytes))
        << AnsiToUtf8(c.path);
    EXPECT_EQ("", bytes) << AnsiToUtf8(c.path);
  }
  // Opening for reading refuses the same at once.
  EXPECT_EQ(nullptr, platform::OpenFile("NUL", "rb"));
  EXPECT_EQ(EINVAL, errno);
  EXPECT_EQ(nullptr, platform::OpenFile(folder.c_str(), "r"));
  EXPECT_EQ(EISDIR, errno);
  EXPECT_TRUE(platform::RemoveFile((folder + "ten.txt").c_str()));
}

}  // namespace
