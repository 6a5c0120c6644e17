#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AtomicWriter.h"
#include "platform/HeldFolders.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// A gallery folder "dest" with an "images" folder, and a victim folder "outside" beside it
// that nothing may touch. Paths handed to the platform are ANSI, which is UTF-8 here.
class HeldFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vitrine-held-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    root_ = pattern;
    fs::create_directories(Dest("images"));
    fs::create_directories(root_ + "/outside");
    Write(root_ + "/outside/a.jpg", "victim");
    platform::TakeWriteFailure(nullptr);
  }
  void TearDown() override {
    platform::SetCommitListener({});
    platform::ReleaseHeldFolders();
    platform::TakeWriteFailure(nullptr);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string Dest(const std::string& relative = "") const {
    return root_ + "/dest" + (relative.empty() ? "" : "/" + relative);
  }
  // Swaps dest/images for a link to the victim folder, as a rename would between two calls.
  void SwapImagesForLink() const {
    fs::rename(Dest("images"), root_ + "/moved-images");
    fs::create_directory_symlink(root_ + "/outside", Dest("images"));
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool WritePage(const std::string& path, const std::string& bytes) {
    std::FILE* file = platform::OpenFile(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fputs(bytes.c_str(), file);
    return platform::CloseFile(file) == 0;
  }

  std::string root_;
};

TEST_F(HeldFoldersTest, AFolderSwappedForALinkLeadsNoOperationOutside) {
  ASSERT_TRUE(platform::HoldFolder(Dest(), platform::HeldKind::kDestination));
  ASSERT_TRUE(WritePage(Dest("images/a.jpg"), "first")) << "held at its first use";
  SwapImagesForLink();

  // Every kind of operation under the destination is refused, and none reaches the victim.
  EXPECT_FALSE(WritePage(Dest("images/a.jpg"), "through the link"));
  EXPECT_FALSE(platform::WriteFileAtomically(Dest("images/b.jpg"), "saved"));
  EXPECT_FALSE(platform::RemoveFile(Dest("images/a.jpg").c_str()));
  EXPECT_FALSE(platform::CopyFileReplacing((root_ + "/outside/a.jpg").c_str(),
                                           Dest("images/c.jpg").c_str()));
  EXPECT_FALSE(WritePage(Dest("index.htm"), "after")) << "the whole destination stops";
  EXPECT_EQ("victim", Read(root_ + "/outside/a.jpg"));
  EXPECT_EQ((std::vector<fs::path>{root_ + "/outside/a.jpg"}),
            std::vector<fs::path>(fs::directory_iterator(root_ + "/outside"), {}));
  EXPECT_EQ("first", Read(root_ + "/moved-images/a.jpg")) << "the held folder kept its file";

  platform::WriteFailure failure;
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  const std::string replaced = "the folder " + Dest("images") + " was replaced";
  EXPECT_NE(std::string::npos, failure.message.find(replaced)) << failure.message;

  // Once that failure is taken (a session starting its run does so), any later refusal, a mere
  // look at the destination included, names the folder again: no run under it can end with
  // another reason, or take the destination for gone.
  std::string broken;
  EXPECT_TRUE(platform::IsBroken(Dest("pages"), &broken));
  EXPECT_EQ(failure.message, broken);
  EXPECT_FALSE(platform::IsFolder(Dest()));
  platform::WriteFailure again;
  ASSERT_TRUE(platform::TakeWriteFailure(&again));
  EXPECT_EQ(failure.message, again.message);
  EXPECT_FALSE(platform::IsBroken(root_ + "/outside", nullptr));
}

TEST_F(HeldFoldersTest, ALinkInPlaceOfAFolderBeforeItsFirstUseIsRefused) {
  ASSERT_TRUE(platform::HoldFolder(Dest(), platform::HeldKind::kDestination));
  fs::create_directory_symlink(root_ + "/outside", Dest("pages"));
  EXPECT_FALSE(WritePage(Dest("pages/a.htm"), "page"));
  EXPECT_FALSE(fs::exists(root_ + "/outside/a.htm"));
  platform::WriteFailure failure;
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_NE(std::string::npos, failure.message.find(Dest("pages") + " is a symbolic link"));
}

TEST_F(HeldFoldersTest, TheDestinationItselfReplacedStopsTheRun) {
  ASSERT_TRUE(platform::HoldFolder(Dest(), platform::HeldKind::kDestination));
  fs::rename(Dest(), root_ + "/moved-dest");
  fs::create_directory_symlink(root_ + "/outside", Dest());
  EXPECT_FALSE(WritePage(Dest("a.jpg"), "through the link"));
  EXPECT_EQ("victim", Read(root_ + "/outside/a.jpg"));
}

TEST_F(HeldFoldersTest, ALinkInAStyleIsRefusedByName) {
  const std::string style = root_ + "/styles/plain";
  fs::create_directories(style + "/images");
  Write(style + "/images/arrow.gif", "GIF");
  Write(style + "/Index.htm", "<html>");
  fs::create_symlink(root_ + "/outside/a.jpg", style + "/images/key.gif");
  fs::create_symlink(root_ + "/outside/a.jpg", style + "/Page.htm");
  ASSERT_TRUE(platform::HoldFolder(root_ + "/styles", platform::HeldKind::kStyle));

  std::string bytes;
  EXPECT_EQ(platform::ReadResult::kRead,
            platform::ReadRegularFile((style + "/Index.htm").c_str(), 1024, &bytes));
  EXPECT_TRUE(platform::CopyFileReplacing((style + "/images/arrow.gif").c_str(),
                                          Dest("images/arrow.gif").c_str()));
  EXPECT_NE(platform::ReadResult::kRead,
            platform::ReadRegularFile((style + "/Page.htm").c_str(), 1024, &bytes));
  EXPECT_FALSE(platform::CopyFileReplacing((style + "/images/key.gif").c_str(),
                                           Dest("images/key.gif").c_str()));
  EXPECT_FALSE(fs::exists(Dest("images/key.gif")));
  platform::WriteFailure failure;
  ASSERT_TRUE(platform::TakeWriteFailure(&failure));
  EXPECT_NE(std::string::npos,
            failure.message.find("the style's file " + style + "/Page.htm is a symbolic link"))
      << failure.message;
}

TEST_F(HeldFoldersTest, EachCommitIsReportedAsItWasWritten) {
  std::vector<platform::CommittedFile> reports;
  platform::SetCommitListener(
      [&reports](const platform::CommittedFile& file) { reports.push_back(file); });
  ASSERT_TRUE(platform::HoldFolder(Dest(), platform::HeldKind::kDestination));
  ASSERT_TRUE(WritePage(Dest("index.htm"), "one"));
  ASSERT_TRUE(WritePage(Dest("index.htm"), "one"));  // the same bytes: left as it is
  ASSERT_TRUE(platform::WriteFileAtomically(Dest("images/a.jpg"), "jpeg"));
  Write(Dest("notes.txt"), "the user's");  // written by no writer of ours

  ASSERT_EQ(3u, reports.size());
  EXPECT_EQ(Dest("index.htm"), reports[0].path);
  EXPECT_FALSE(reports[0].unchanged);
  EXPECT_TRUE(reports[1].unchanged);
  EXPECT_EQ(reports[0].modified, reports[1].modified);
  EXPECT_EQ(Dest("images/a.jpg"), reports[2].path);
  EXPECT_EQ(4u, reports[2].size);
}

// The module empties each output (opens it for update and closes it) just before the host's
// save replaces it.
bool EmptyOutput(const std::string& path) {
  std::FILE* file = platform::OpenFile(path.c_str(), "w+");
  return file != nullptr && platform::CloseFile(file) == 0;
}

TEST_F(HeldFoldersTest, AnEmptiedOutputIsMadeOnlyWhenSomethingLooksAtItBeforeItsSave) {
  Write(Dest("images/old.jpg"), "the last build's image");
  std::vector<std::string> reported;
  platform::SetCommitListener(
      [&reported](const platform::CommittedFile& file) { reported.push_back(file.path); });
  ASSERT_TRUE(platform::HoldFolder(Dest(), platform::HeldKind::kDestination));
  platform::StartCommitter();
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "old.jpg"}) {
    ASSERT_TRUE(EmptyOutput(Dest("images/") + name)) << name;
  }
  // Put off: nothing on disk yet, though a look at the attributes finds a writable file.
  EXPECT_FALSE(fs::exists(Dest("images/a.jpg")));
  EXPECT_EQ("the last build's image", Read(Dest("images/old.jpg")));
  platform::FileAttributes attributes{.isDirectory = true, .isReadOnly = true};
  ASSERT_TRUE(platform::ReadFileAttributes(Dest("images/a.jpg").c_str(), &attributes));
  EXPECT_FALSE(attributes.isDirectory);
  EXPECT_FALSE(attributes.isReadOnly);
  // The save replaces a.jpg and old.jpg: neither is ever empty.
  ASSERT_TRUE(platform::WriteFileAtomically(Dest("images/a.jpg"), "jpeg a"));
  ASSERT_TRUE(platform::WriteFileAtomically(Dest("images/old.jpg"), "jpeg old"));
  // Anything else that looks finds the empty file, made then.
  platform::FoundFile found;
  ASSERT_TRUE(platform::FindFile(Dest("images/b.jpg").c_str(), &found));
  EXPECT_EQ(0u, found.size);
  EXPECT_TRUE(fs::exists(Dest("images/b.jpg")));
  EXPECT_FALSE(fs::exists(Dest("images/c.jpg")));
  // The rest is made before the run ends.
  EXPECT_TRUE(platform::StopCommitter());
  EXPECT_EQ("jpeg a", Read(Dest("images/a.jpg")));
  EXPECT_EQ("jpeg old", Read(Dest("images/old.jpg")));
  EXPECT_EQ(0u, fs::file_size(Dest("images/c.jpg")));
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ((std::vector<std::string>{Dest("images/a.jpg"), Dest("images/b.jpg"),
                                      Dest("images/c.jpg"), Dest("images/old.jpg")}),
            reported)
      << "one write of each";
}

}  // namespace
