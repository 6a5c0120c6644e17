/*
 * Checks the platform layer's file functions against real files: attributes, folders, copying,
 * deletion, lookup, times, opening and bounded reading. The fixture gives a test its own temporary
 * folder; the test sets the scene with standard library and POSIX calls, runs the platform
 * function, then looks at the disk again without the platform's help, so that a wrong result
 * cannot confirm itself. Where an error code matters, errno is cleared just before the call. The
 * tests of non-ASCII names depend on the current ANSI code page, so they set it before they
 * convert or pass a name.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AtomicWriter.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

namespace fs = std::filesystem;

// Seconds between the file-time epoch (1601) and the Unix epoch.
constexpr int64_t kEpochDifference = 11644473600;

// A fresh folder per test. Paths handed to the platform are ANSI; the helpers that look at
// the disk directly take UTF-8.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so it needs a mutable string. root_ is
    // set only once the folder exists and stays empty on failure.
    std::string pattern = (fs::temp_directory_path() / "vitrine-platform-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    root_ = pattern;
  }
  // Deleting an entry needs write permission on the folder that holds it, so the owner's rights
  // are put back first. The error_code overloads keep a failed cleanup from throwing.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  // Joins plain strings, so trailing slashes and raw ANSI bytes reach the platform exactly as the
  // test spelled them.
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  // ASSERT_TRUE needs a function that returns void, and it leaves only this helper: after a failed
  // write the test goes on, already marked as failed.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
  }
  // A missing file reads as an empty string, so comparing with non-empty text also proves that the
  // file exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The two entries are the access time and the modification time, in that order. Call this after
  // Write, since writing sets the modification time anew.
  static void SetModified(const std::string& path, std::time_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
  }
  // The names in a folder, sorted, as the file system holds them (UTF-8).
  std::vector<std::string> List(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? root_ : Path(folder))) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so the names are sorted to be comparable with a fixed
    // list. Hidden names are included, which lets a leftover temporary file show up.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
};

TEST_F(FilesTest, AttributesTellFilesFromFoldersAndReadOnlyFiles) {
  Write(Path("photo.jpg"), "x");
  Write(Path("locked.jpg"), "x");
  ASSERT_EQ(0, chmod(Path("locked.jpg").c_str(), 0444));
  fs::create_directory(Path("album"));

  platform::FileAttributes a;
  ASSERT_TRUE(platform::ReadFileAttributes(Path("photo.jpg").c_str(), &a));
  EXPECT_FALSE(a.isDirectory);
  EXPECT_FALSE(a.isReadOnly);
  ASSERT_TRUE(platform::ReadFileAttributes(Path("locked.jpg").c_str(), &a));
  EXPECT_TRUE(a.isReadOnly);
  for (const char* folder : {"album", "album/"}) {
    // Cleared for each spelling, so that the answer for "album" cannot pass as the answer for
    // "album/".
    a = {};
    ASSERT_TRUE(platform::ReadFileAttributes(Path(folder).c_str(), &a)) << folder;
    EXPECT_TRUE(a.isDirectory) << folder;
  }

  errno = 0;
  EXPECT_FALSE(platform::ReadFileAttributes(Path("missing").c_str(), &a));
  EXPECT_EQ(ENOENT, errno);
  // The trailing slash asks for a folder, so the existing regular file must not satisfy it.
  EXPECT_FALSE(platform::ReadFileAttributes(Path("photo.jpg/").c_str(), &a));
  EXPECT_FALSE(platform::ReadFileAttributes(nullptr, &a));
}

TEST_F(FilesTest, CreateFolderMakesOneNewFolderOnly) {
  EXPECT_TRUE(platform::CreateFolder(Path("images").c_str()));
  EXPECT_TRUE(fs::is_directory(Path("images")));
  EXPECT_TRUE(platform::CreateFolder(Path("images/thumbnails/").c_str()));
  EXPECT_TRUE(fs::is_directory(Path("images/thumbnails")));

  errno = 0;
  // Relies on the folder made above: a name already taken is a failure with EEXIST, not a silent
  // success.
  EXPECT_FALSE(platform::CreateFolder(Path("images").c_str()));
  EXPECT_EQ(EEXIST, errno);
  EXPECT_FALSE(platform::CreateFolder(Path("a/b").c_str())) << "parents are not made";
  EXPECT_FALSE(fs::exists(Path("a")));
}

TEST_F(FilesTest, CopyReplacesTheWholeTargetAndKeepsTheSourceTime) {
  Write(Path("home.gif"), "GIF89a-new");
  // A time well in the past, so a copy that merely got the current time would be noticed.
  SetModified(Path("home.gif"), 1600000000, 0);
  // The old target has 29 bytes and the source 10; overwriting in place without truncating would
  // leave a tail of the old text.
  Write(Path("old.gif"), "an older and much longer file");

  ASSERT_TRUE(platform::CopyFileReplacing(Path("home.gif").c_str(), Path("old.gif").c_str()));
  EXPECT_EQ("GIF89a-new", Read(Path("old.gif")));
  ASSERT_TRUE(platform::CopyFileReplacing(Path("home.gif").c_str(), Path("new.gif").c_str()));
  EXPECT_EQ("GIF89a-new", Read(Path("new.gif")));
  struct stat info;
  ASSERT_EQ(0, stat(Path("new.gif").c_str(), &info));
  EXPECT_EQ(1600000000, info.st_mtime);
  EXPECT_EQ((std::vector<std::string>{"home.gif", "new.gif", "old.gif"}), List())
      << "no temporary file is left behind";

  // Copied again: a target that is the copy already stays (counted as written); one that
  // differs in its bytes, its time or its permissions is replaced.
  struct Case {
    const char* what;
    // Runs on a fresh copy of home.gif, between the two copy calls. The lambdas capture nothing,
    // so they convert to plain function pointers.
    void (*change)(const std::string& target);
    bool leftAlone;
  };
  const Case cases[] = {
      {"the copy", [](const std::string&) {}, true},
      {"other bytes",
       [](const std::string& t) {
         // Same length and, after SetModified, same time as the copy: only comparing the bytes
         // reveals the difference.
         Write(t, "GIF89a-old");
         SetModified(t, 1600000000, 0);
       },
       false},
      {"another time", [](const std::string& t) { SetModified(t, 1600000000, 1); }, false},
      {"other permissions", [](const std::string& t) { chmod(t.c_str(), 0600); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the previous case changed, so that every case starts from an exact copy.
    ASSERT_TRUE(platform::CopyFileReplacing(Path("home.gif").c_str(), Path("new.gif").c_str()));
    c.change(Path("new.gif"));
    ASSERT_EQ(0, stat(Path("new.gif").c_str(), &info));
    // Empties the list: the copy above may itself have left the target alone and recorded it,
    // which would spoil the check after the second copy.
    platform::TakeUnchangedFiles();
    ASSERT_TRUE(platform::CopyFileReplacing(Path("home.gif").c_str(), Path("new.gif").c_str()));
    struct stat again;
    ASSERT_EQ(0, stat(Path("new.gif").c_str(), &again));
    // The inode number tells a file left in place from a new file put under the same name, which
    // content and time cannot do.
    EXPECT_EQ(c.leftAlone, again.st_ino == info.st_ino);
    EXPECT_EQ(c.leftAlone ? std::vector<std::string>{Path("new.gif")} : std::vector<std::string>{},
              platform::TakeUnchangedFiles());
    EXPECT_EQ("GIF89a-new", Read(Path("new.gif")));
    EXPECT_EQ(1600000000, again.st_mtime);
  }
  // A name of the longest length the file system allows still copies.
  const std::string longest(255 - 4, 'x');
  // 251 x's and the four characters of ".gif" make 255, so a temporary name made by lengthening
  // the target's name would not fit.
  ASSERT_TRUE(
      platform::CopyFileReplacing(Path("home.gif").c_str(), Path(longest + ".gif").c_str()));
  EXPECT_EQ("GIF89a-new", Read(Path(longest + ".gif")));
}

TEST_F(FilesTest, FailedCopyLeavesTargetAsItWas) {
  Write(Path("source.gif"), "source");
  Write(Path("locked.gif"), "keep me");
  ASSERT_EQ(0, chmod(Path("locked.gif").c_str(), 0444));
  fs::create_directory(Path("folder"));

  struct Case {
    const char* from;
    const char* to;
  };
  const Case kCases[] = {
      {"missing.gif", "target.gif"},    // no source
      {"folder", "target.gif"},         // a folder is not copied
      {"source.gif", "locked.gif"},     // a read-only target is not replaced
      {"source.gif", "folder"},         // nor is a folder
      {"source.gif", "nowhere/t.gif"},  // the target's folder is missing
  };
  for (const Case& c : kCases) {
    EXPECT_FALSE(platform::CopyFileReplacing(Path(c.from).c_str(), Path(c.to).c_str()))
        << c.from << " -> " << c.to;
  }
  EXPECT_EQ("keep me", Read(Path("locked.gif")));
  // Checked after all the cases: no target.gif appeared, and no temporary file stayed behind. The
  // empty "folder" shows that the copy did not go inside it either.
  EXPECT_EQ((std::vector<std::string>{"folder", "locked.gif", "source.gif"}), List());
  EXPECT_TRUE(List("folder").empty());
}

TEST_F(FilesTest, DeleteRemovesFilesButNotFolders) {
  Write(Path("page.htm"), "x");
  fs::create_directory(Path("pages"));
  EXPECT_TRUE(platform::RemoveFile(Path("page.htm").c_str()));
  EXPECT_FALSE(fs::exists(Path("page.htm")));

  errno = 0;
  EXPECT_FALSE(platform::RemoveFile(Path("page.htm").c_str()));
  EXPECT_EQ(ENOENT, errno);
  // The folder is empty, so a call such as remove(), which also deletes empty folders, would
  // wrongly succeed here.
  EXPECT_FALSE(platform::RemoveFile(Path("pages").c_str()));
  EXPECT_TRUE(fs::is_directory(Path("pages")));
}

TEST_F(FilesTest, FindGivesNameKindAndLastWriteTime) {
  struct tm local = {};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 5;  // June
  local.tm_mday = 15;
  local.tm_hour = 15;
  local.tm_min = 26;
  local.tm_sec = 41;  // odd: the DOS time keeps 40
  // Lets mktime work out daylight saving. Building the time from local fields makes the expected
  // DOS values hold in any time zone.
  local.tm_isdst = -1;
  const std::time_t when = mktime(&local);
  ASSERT_NE(-1, when);
  fs::create_directory(Path("album"));
  Write(Path("album/photo.jpg"), "x");
  SetModified(Path("album/photo.jpg"), when, 700000000);

  platform::FoundFile found;
  ASSERT_TRUE(platform::FindFile(Path("album/photo.jpg").c_str(), &found));
  EXPECT_EQ("photo.jpg", found.name);
  EXPECT_FALSE(found.isDirectory);
  // Ticks are 100 ns long, so the 0.7 s set above adds 7000000 of them to the whole seconds
  // counted from 1601.
  EXPECT_EQ((when + kEpochDifference) * 10000000 + 7000000, found.lastWrite.ticks);

  uint16_t date = 0, time = 0;
  ASSERT_TRUE(platform::ToLocalDosDateTime(found.lastWrite, &date, &time));
  // The date packs years since 1980 from bit 9, the month from bit 5 and the day below: 41, 6 and
  // 15 give 21199. The time packs hours from bit 11, minutes from bit 5 and seconds halved: 41 / 2
  // is stored as 20, giving 31572.
  EXPECT_EQ((2021 - 1980) << 9 | 6 << 5 | 15, date);
  EXPECT_EQ(15 << 11 | 26 << 5 | 20, time);

  ASSERT_TRUE(platform::FindFile(Path("album/").c_str(), &found));
  EXPECT_EQ("album", found.name);
  EXPECT_TRUE(found.isDirectory);
  EXPECT_FALSE(platform::FindFile(Path("album/missing.jpg").c_str(), &found));
  // album/photo.jpg exists and would match, so only taking the asterisk literally makes this fail.
  EXPECT_FALSE(platform::FindFile(Path("album/*.jpg").c_str(), &found)) << "no wildcards";
}

TEST(DosDateTimeTest, StartsIn1980) {
  struct tm local = {};
  // tm_mon stays 0, which is January, so with the day below this is local midnight on the first
  // day DOS dates can express.
  local.tm_year = 1980 - 1900;
  local.tm_mday = 1;
  local.tm_isdst = -1;
  const std::time_t start = mktime(&local);
  ASSERT_NE(-1, start);
  const auto ticksOf = [](std::time_t t) {
    return platform::FileTimeValue{(t + kEpochDifference) * 10000000};
  };
  // Filled with ones, so the zero expected for the time must really have been written.
  uint16_t date = 0xFFFF, time = 0xFFFF;
  ASSERT_TRUE(platform::ToLocalDosDateTime(ticksOf(start), &date, &time));
  EXPECT_EQ(1 << 5 | 1, date);
  EXPECT_EQ(0, time);
  // A tenth of a second before 1980 is still 1979.
  platform::FileTimeValue justBefore = ticksOf(start);
  // Ticks are 100 ns, so 1000000 are 0.1 s. Rounding to a whole second before the range check
  // would wrongly accept this as 1980.
  justBefore.ticks -= 1000000;
  EXPECT_FALSE(platform::ToLocalDosDateTime(justBefore, &date, &time));
  EXPECT_FALSE(platform::ToLocalDosDateTime(platform::FileTimeValue{0}, &date, &time));
}

TEST_F(FilesTest, OpenFileWritesLineFeedsAsOneByte) {
  std::FILE* out = platform::OpenFile(Path("index.htm").c_str(), "wt");
  ASSERT_NE(nullptr, out);
  std::fputs("<p>\n</p>\n", out);
  // Closing flushes the buffered text; reading the file back earlier could miss it.
  std::fclose(out);
  EXPECT_EQ("<p>\n</p>\n", Read(Path("index.htm")));

  // Set only after the file is closed, because the write itself would move the time.
  SetModified(Path("index.htm"), 1500000000, 0);
  std::FILE* in = platform::OpenFile(Path("index.htm").c_str(), "rt");
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(1500000000, platform::OpenFileModificationTime(in));
  std::fclose(in);

  errno = 0;
  EXPECT_EQ(nullptr, platform::OpenFile(Path("missing.htm").c_str(), "r"));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_EQ(-1, platform::OpenFileModificationTime(nullptr));
}

TEST_F(FilesTest, OnlyRegularFilesWithinTheLimitAreRead) {
  using platform::ReadResult;
  Write(Path("page.htm"), "<p>\r\n");
  // With the limit of 64 used below, 64 bytes must still be read and 65 must be refused.
  Write(Path("full.htm"), std::string(64, 'x'));
  Write(Path("over.htm"), std::string(65, 'x'));
  fs::create_directory(Path("folder"));
  // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(0, mkfifo(Path("fifo").c_str(), 0600));
  fs::create_symlink(Path("page.htm"), Path("page-link"));
  fs::create_symlink("/dev/zero", Path("zero-link"));
  fs::create_symlink(Path("fifo"), Path("fifo-link"));
  const struct {
    const char* path;
    ReadResult want;
    std::string bytes;
  } kCases[] = {
      {"page.htm", ReadResult::kRead, "<p>\r\n"},
      {"page-link", ReadResult::kRead, "<p>\r\n"},
      {"full.htm", ReadResult::kRead, std::string(64, 'x')},
      {"over.htm", ReadResult::kTooLarge, ""},
      {"missing.htm", ReadResult::kCannotOpen, ""},
      {"folder", ReadResult::kNotRegularFile, ""},
      // Neither may block or be read without end.
      {"fifo", ReadResult::kNotRegularFile, ""},
      {"fifo-link", ReadResult::kNotRegularFile, ""},
      {"zero-link", ReadResult::kNotRegularFile, ""},
      {"/dev/urandom", ReadResult::kNotRegularFile, ""},
  };
  for (const auto& c : kCases) {
    const std::string path = c.path[0] == '/' ? c.path : Path(c.path);
    // Starts non-empty to show that a refused read clears the caller's string instead of leaving
    // old bytes in it.
    std::string bytes = "old";
    EXPECT_EQ(c.want, platform::ReadRegularFile(path.c_str(), 64, &bytes)) << c.path;
    EXPECT_EQ(c.bytes, bytes) << c.path;
  }
}

TEST_F(FilesTest, OpenFileReadsOnlyRegularFilesAndNeverWaits) {
  ASSERT_EQ(0, mkfifo(Path("fifo").c_str(), 0600));
  fs::create_symlink("/dev/zero", Path("zero"));
  fs::create_directory(Path("folder"));
  Write(Path("page.htm"), "<p>");
  fs::create_symlink(Path("page.htm"), Path("page-link"));
  const struct {
    const char* name;
    const char* mode;
    int error;  // 0: opens
  } kCases[] = {
      // Without a writer, reading a FIFO once waited for ever.
      {"fifo", "r", EINVAL}, {"zero", "rb", EINVAL}, {"folder", "r", EISDIR},
      {"page.htm", "rt", 0}, {"page-link", "r", 0},
  };
  for (const auto& c : kCases) {
    errno = 0;
    std::FILE* file = platform::OpenFile(Path(c.name).c_str(), c.mode);
    EXPECT_EQ(c.error == 0, file != nullptr) << c.name << " " << c.mode;
    if (file != nullptr) {
      // The first byte of "<p>" shows that the right file was opened, through the link as well as
      // directly.
      EXPECT_EQ('<', std::fgetc(file)) << c.name;
      std::fclose(file);
    } else {
      EXPECT_EQ(c.error, errno) << c.name << " " << c.mode;
    }
  }
}

TEST_F(FilesTest, AnsiNamesBecomeUtf8NamesOnDisk) {
  testing_support::ScopedCodePage scoped(936);
  // A two-byte name, a trail byte that is a backslash, and a four-byte character.
  const std::string folder = platform::Utf8ToAnsi("相册");
  const std::string file = platform::Utf8ToAnsi("乗😀.jpg");
  // The second byte of the first character is 0x5C, a backslash; code that took it for a separator
  // would cut the name in two.
  ASSERT_EQ("\x81\x5C\x94\x39\xFC\x36.jpg", file);

  ASSERT_TRUE(platform::CreateFolder(Path(folder).c_str()));
  std::FILE* out = platform::OpenFile(Path(folder + "/" + file).c_str(), "wb");
  ASSERT_NE(nullptr, out);
  std::fclose(out);
  // List reads the disk in UTF-8, so this shows that the name was converted and not stored as its
  // ANSI bytes.
  EXPECT_EQ((std::vector<std::string>{"乗😀.jpg"}), List("相册"));

  platform::FoundFile found;
  ASSERT_TRUE(platform::FindFile(Path(folder + "/" + file).c_str(), &found));
  // The name comes back in ANSI, in the same bytes that were passed in.
  EXPECT_EQ(file, found.name);
  ASSERT_TRUE(platform::CopyFileReplacing(Path(folder + "/" + file).c_str(),
                                          Path(folder + "/" + folder + ".jpg").c_str()));
  EXPECT_TRUE(fs::exists(Path("相册/相册.jpg")));
  EXPECT_TRUE(platform::RemoveFile(Path(folder + "/" + file).c_str()));
  EXPECT_EQ((std::vector<std::string>{"相册.jpg"}), List("相册"));

  // The code page changes within the test: the single byte 0xE9 is now é, and the folder on disk
  // must carry its two-byte UTF-8 form.
  testing_support::ScopedCodePage western(1252);
  ASSERT_TRUE(platform::CreateFolder(Path("caf\xE9").c_str()));
  EXPECT_TRUE(fs::is_directory(Path("café")));
}

TEST_F(FilesTest, PathsThatDoNotConvertAreRefused) {
  testing_support::ScopedCodePage scoped(936);
  // Read with a '?' in place, the name would reach another file; it must reach none.
  Write(Path("a?"), "other");
  // 0x81 is a lead byte in code page 936 and nothing follows it, so a lossy conversion would yield
  // "a?", the name of the file just written.
  const std::string bad = Path("a\x81");
  errno = 0;
  EXPECT_FALSE(platform::CreateFolder(bad.c_str()));
  EXPECT_EQ(EILSEQ, errno);
  EXPECT_FALSE(platform::ReadFileAttributes(bad.c_str(), nullptr));
  EXPECT_FALSE(platform::RemoveFile(bad.c_str()));
  // The source is valid and exists, so only the target's name can cause the refusal.
  EXPECT_FALSE(platform::CopyFileReplacing(Path("a?").c_str(), bad.c_str()));
  EXPECT_EQ(nullptr, platform::OpenFile(bad.c_str(), "w"));
  // No new name appeared and "a?" was not deleted; its text, checked next, shows that neither the
  // copy nor the opening for writing reached it.
  EXPECT_EQ((std::vector<std::string>{"a?"}), List());
  EXPECT_EQ("other", Read(Path("a?")));
}

}  // namespace
