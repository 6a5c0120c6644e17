#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicWriter.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Makes every write beyond limit bytes fail with EFBIG, as a full disk makes them fail, for the
// life of the object.
class FileSizeLimit {
 public:
  // SIGXFSZ ends the process by default; with the signal ignored, an oversized write returns EFBIG
  // instead. Only the soft limit is lowered, because an unprivileged process cannot raise a hard
  // limit again and the destructor could then not undo the change.
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  // The limit goes back first, so the signal stays ignored for as long as the small limit is in
  // force.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  struct rlimit old_;
  sighandler_t oldHandler_;
};

class AtomicWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vitrine-writer-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so it needs a writable string, and the folder's
    // name is known only after the call.
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    root_ = pattern;
    // Drops any failure recorded earlier. Only the first is kept, so a stale one would hide the
    // failure a test provokes itself.
    platform::TakeWriteFailure(nullptr);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  // A file that cannot be opened reads as an empty string, so this alone cannot tell a missing
  // file from an empty one.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so the names are sorted to make the comparisons
    // stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
};

TEST_F(AtomicWriterTest, ReplacesTheFileWholeKeepingItsPermissions) {
  Write(Path("page.htm"), "an old and longer page");
  // 0640 differs from the 0644 expected of a new file below, so kept permissions cannot be
  // mistaken for default ones.
  ASSERT_EQ(0, chmod(Path("page.htm").c_str(), 0640));
  ASSERT_TRUE(platform::WriteFileAtomically(Path("page.htm"), "new"));
  EXPECT_EQ("new", Read(Path("page.htm")));
  struct stat info;
  ASSERT_EQ(0, stat(Path("page.htm").c_str(), &info));
  // The mask removes the file type bits that st_mode also carries.
  EXPECT_EQ(0640u, info.st_mode & 07777);

  ASSERT_TRUE(platform::WriteFileAtomically(Path("fresh.htm"), ""));
  ASSERT_EQ(0, stat(Path("fresh.htm").c_str(), &info));
  EXPECT_EQ(0644u, info.st_mode & 07777);
  EXPECT_EQ(0, info.st_size);

  // The temporary name is short: a target of the longest name the file system allows works.
  const std::string longest(255, 'n');
  ASSERT_TRUE(platform::WriteFileAtomically(Path(longest), "long"));
  EXPECT_EQ("long", Read(Path(longest)));
  EXPECT_EQ((std::vector<std::string>{"fresh.htm", longest, "page.htm"}), List());
}

TEST_F(AtomicWriterTest, ReplacesALinkInsteadOfWritingThroughIt) {
  fs::create_directory(Path("outside"));
  Write(Path("outside/photo.jpg"), "the user's photo");
  fs::create_symlink(Path("outside/photo.jpg"), Path("index.htm"));

  ASSERT_TRUE(platform::WriteFileAtomically(Path("index.htm"), "<html>"));
  EXPECT_FALSE(fs::is_symlink(Path("index.htm")));
  EXPECT_EQ("<html>", Read(Path("index.htm")));
  EXPECT_EQ("the user's photo", Read(Path("outside/photo.jpg")));
}

// Written as the module writes its pages: through a stream of OpenFile, piece by piece.
bool WriteByStream(const std::string& path, const std::string& bytes) {
  std::FILE* file = platform::OpenFile(path.c_str(), "w");
  if (file == nullptr) return false;
  const size_t half = bytes.size() / 2;
  std::fwrite(bytes.data(), 1, half, file);
  std::fflush(file);
  std::fwrite(bytes.data() + half, 1, bytes.size() - half, file);
  return platform::CloseFile(file) == 0;
}

TEST_F(AtomicWriterTest, AStreamLeavesAFileHoldingItsBytesAsItIsAndReplacesAnyOther) {
  // A short page is compared in memory; one longer than a stream holds goes through the writer
  // as it is written.
  const std::string shortPage = "<html><p>the same page</p></html>";
  const std::string longPage = "<html>" + std::string(platform::kHeldWriteLimit, 'p') + "</html>";
  for (const std::string& page : {shortPage, longPage}) {
    std::string otherOfTheSameLength = page;
    otherOfTheSameLength[otherOfTheSameLength.size() - 3] = 'X';
    struct Case {
      const char* what;
      std::string old;  // what the target holds; a link to a file holding it when isLink
      bool isLink;
      bool leftAlone;
    };
    const Case cases[] = {
        {"the same bytes", page, false, true},
        {"other bytes of the same length", otherOfTheSameLength, false, false},
        {"the bytes and one more", page + "\n", false, false},
        {"the bytes but one", page.substr(1), false, false},
        {"the same bytes behind a link", page, true, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (page.size() > platform::kHeldWriteLimit ? ", long" : ""));
      const std::string target = Path("page.htm");
      fs::remove(target);
      if (c.isLink) {
        Write(Path("outside.htm"), c.old);
        fs::create_symlink(Path("outside.htm"), target);
      } else {
        Write(target, c.old);
      }
      // Dated back, so that a rewrite within the same clock tick still shows, in the file and
      // in the folder (which a temporary file made and removed would change).
      const struct timespec earlier[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
      ASSERT_EQ(0, utimensat(AT_FDCWD, target.c_str(), earlier, AT_SYMLINK_NOFOLLOW));
      ASSERT_EQ(0, utimensat(AT_FDCWD, root_.c_str(), earlier, 0));
      struct stat before;
      ASSERT_EQ(0, lstat(target.c_str(), &before));
      platform::TakeUnchangedFiles();

      ASSERT_TRUE(WriteByStream(target, page));
      struct stat after;
      ASSERT_EQ(0, lstat(target.c_str(), &after));
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(page, Read(target));
      EXPECT_EQ(c.leftAlone, after.st_ino == before.st_ino && after.st_mtime == before.st_mtime);
      EXPECT_EQ(c.leftAlone ? std::vector<std::string>{target} : std::vector<std::string>{},
                platform::TakeUnchangedFiles());
      if (c.leftAlone && page.size() <= platform::kHeldWriteLimit) {
        struct stat folder;
        ASSERT_EQ(0, stat(root_.c_str(), &folder));
        EXPECT_EQ(1'000'000'000, folder.st_mtime) << "a temporary file was made";
      }
      if (c.isLink) {
        EXPECT_EQ(c.old, Read(Path("outside.htm"))) << "written through the link";
      }
      fs::remove(Path("outside.htm"));
    }
  }
  EXPECT_EQ((std::vector<std::string>{"page.htm"}), List()) << "a temporary file is left";
}

TEST_F(AtomicWriterTest, FailureLeavesTheOldFileAndNoTemporaryFile) {
  Write(Path("image.jpg"), "old image");
  {
    // A full disk: the write fails half way.
    FileSizeLimit limit(16);
    const char* step = "";
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomically(Path("image.jpg"), std::string(1000, 'x'), &step));
    EXPECT_EQ(EFBIG, errno);
    EXPECT_STREQ("write", step);
  }
  {
    // Dropped before the commit, as by a failure elsewhere.
    platform::AtomicWriter writer;
    // The writer leaves its scope with three bytes written and nothing committed, so dropping it
    // must also remove its temporary file.
    ASSERT_TRUE(writer.Open(Path("image.jpg")));
    ASSERT_TRUE(writer.Write("new", 3));
  }
  const char* step = "";
  // The parent folder does not exist, so this fails before any byte is written, and the step
  // reported differs from the one above.
  EXPECT_FALSE(platform::WriteFileAtomically(Path("missing/image.jpg"), "x", &step));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_STREQ("create a temporary file for", step);
  EXPECT_EQ("old image", Read(Path("image.jpg")));
  EXPECT_EQ((std::vector<std::string>{"image.jpg"}), List());
}

TEST_F(AtomicWriterTest, StreamsOpenedForWritingReportTheirFirstFailure) {
  Write(Path("index.htm"), "the previous page");
  {
    FileSizeLimit limit(16);
    std::FILE* page = platform::OpenFile(Path("index.htm").c_str(), "w");
    ASSERT_NE(nullptr, page);
    // The page writers look at no result, so only the record tells.
    std::fputs(std::string(100000, 'p').c_str(), page);
    EXPECT_EQ(EOF, std::fclose(page));
    std::FILE* arrow = platform::OpenFile(Path("next.gif").c_str(), "wb");
    ASSERT_NE(nullptr, arrow);
    std::fputs(std::string(100000, 'g').c_str(), arrow);
    std::fclose(arrow);
  }
  platform::WriteFailure failure;
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_EQ(Path("index.htm"), failure.path);
  EXPECT_EQ("write", failure.operation);
  EXPECT_EQ(EFBIG, failure.error);
  EXPECT_FALSE(platform::TakeWriteFailure(&failure)) << "taken once, and only the first kept";
  EXPECT_EQ("the previous page", Read(Path("index.htm")));
  EXPECT_EQ((std::vector<std::string>{"index.htm"}), List());

  // A page that cannot even be created counts as well, and so does one whose name the file
  // system cannot hold.
  EXPECT_EQ(nullptr, platform::OpenFile(Path("pages/a.htm").c_str(), "w"));
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_EQ(Path("pages/a.htm"), failure.path);
  const std::string longPage = Path(std::string(252, 'p') + ".htm");
  std::FILE* page = platform::OpenFile(longPage.c_str(), "w");
  if (page != nullptr) platform::CloseFile(page);
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_EQ(longPage, failure.path);
  EXPECT_EQ(ENAMETOOLONG, failure.error);
  EXPECT_EQ((std::vector<std::string>{"index.htm"}), List());

  // A read-only page is refused before anything is written, whoever runs the build (root too,
  // as the read-only attribute of the other system refuses everyone).
  ASSERT_EQ(0, ::chmod(Path("index.htm").c_str(), 0444));
  EXPECT_EQ(nullptr, platform::OpenFile(Path("index.htm").c_str(), "w"));
  EXPECT_EQ(EACCES, errno);
  EXPECT_EQ("the previous page", Read(Path("index.htm")));
  ASSERT_EQ(0, ::chmod(Path("index.htm").c_str(), 0644));
  platform::TakeWriteFailure(nullptr);

  // Nothing failed: nothing recorded, and a stream opened for update reads back what it wrote.
  std::FILE* file = platform::OpenFile(Path("image.jpg").c_str(), "w+");
  ASSERT_NE(nullptr, file);
  std::fputs("jpeg", file);
  std::rewind(file);
  char back[5] = {};
  EXPECT_EQ(4u, std::fread(back, 1, 4, file));
  EXPECT_STREQ("jpeg", back);
  EXPECT_EQ(0, std::fclose(file));
  EXPECT_EQ("jpeg", Read(Path("image.jpg")));
  EXPECT_FALSE(platform::TakeWriteFailure(&failure));
  // Writing into an existing file in place is not offered.
  EXPECT_EQ(nullptr, platform::OpenFile(Path("image.jpg").c_str(), "a"));
  EXPECT_EQ(nullptr, platform::OpenFile(Path("image.jpg").c_str(), "r+"));
}

// Lets the paused committer go on after a while, on a thread of its own, while the test's
// thread waits for a commit.
class ResumeLater {
 public:
  ResumeLater()
      : thread_([] {
          std::this_thread::sleep_for(100ms);
          platform::PauseCommitter(false);
        }) {}
  ~ResumeLater() { thread_.join(); }

 private:
  std::thread thread_;
};

TEST_F(AtomicWriterTest, TheCommitterPutsEachFileInPlaceOnlyAfterItsDataInOrder) {
  Write(Path("page.htm"), "old page");
  platform::StartCommitter();
  platform::PauseCommitter(true);
  ASSERT_TRUE(WriteByStream(Path("page.htm"), "first page"));
  ASSERT_TRUE(platform::WriteFileAtomically(Path("page.htm"), "second page"));
  ASSERT_TRUE(platform::WriteFileAtomically(Path("image.jpg"), "jpeg"));
  // An empty file has no data to wait for: it is in place at once.
  ASSERT_TRUE(platform::WriteFileAtomically(Path("empty.jpg"), ""));
  // Handed over, not yet in place: the targets are as they were, beside three temporary files.
  EXPECT_EQ("old page", Read(Path("page.htm")));
  EXPECT_FALSE(fs::exists(Path("image.jpg")));
  EXPECT_EQ(5u, List().size());
  {
    // A look through this layer waits for the pending commits and sees the last one.
    ResumeLater resume;
    std::string bytes;
    EXPECT_EQ(platform::ReadResult::kRead,
              platform::ReadRegularFile(Path("page.htm").c_str(), 100, &bytes));
    EXPECT_EQ("second page", bytes);
  }
  platform::PauseCommitter(true);
  ASSERT_TRUE(WriteByStream(Path("index.htm"), "index"));
  {
    // FlushWrites gives only once all handed over are done.
    ResumeLater resume;
    EXPECT_TRUE(platform::FlushWrites());
    EXPECT_EQ("index", Read(Path("index.htm")));
  }
  EXPECT_TRUE(platform::StopCommitter());
  EXPECT_EQ("jpeg", Read(Path("image.jpg")));
  EXPECT_EQ((std::vector<std::string>{"empty.jpg", "image.jpg", "index.htm", "page.htm"}), List());
}

TEST_F(AtomicWriterTest, AHandedCommitThatFailsLeavesTheOldFileAndIsReported) {
  platform::StartCommitter();
  platform::PauseCommitter(true);
  ASSERT_TRUE(WriteByStream(Path("index.htm"), "page"));
  // Meanwhile a folder takes the name, which no file replaces.
  fs::create_directories(Path("index.htm/inside"));
  platform::PauseCommitter(false);
  EXPECT_FALSE(platform::FlushWrites());
  platform::WriteFailure failure;
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_EQ(Path("index.htm"), failure.path);
  EXPECT_EQ("replace", failure.operation);
  EXPECT_FALSE(platform::StopCommitter());
  EXPECT_TRUE(platform::FlushWrites()) << "a failure counts for the committer's run only";
  EXPECT_EQ((std::vector<std::string>{"index.htm"}), List()) << "a temporary file is left";
  EXPECT_TRUE(fs::is_directory(Path("index.htm/inside")));
}

TEST(TemporaryNameTest, RecognisesOnlyTheWritersOwnNames) {
  struct Case {
    const char* name;
    bool isTemporary;
  };
  // The one accepted name has the leading dot, the full prefix and exactly six letters or digits.
  // Five or seven characters, a dot among the six, or a missing leading dot are refused.
  constexpr Case kCases[] = {
      {".vitrine-tmp-a1B2c3", true},   {".vitrine-tmp-a1B2c", false},
      {".vitrine-tmp-a1B2c34", false}, {".vitrine-tmp-a1B2c.", false},
      {"vitrine-tmp-a1B2c3", false},   {"photo.jpg.XXXXXX", false},
      {".vitrine-tmp-", false},        {"", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.isTemporary, platform::IsTemporaryName(c.name)) << c.name;
  }
}

}  // namespace
