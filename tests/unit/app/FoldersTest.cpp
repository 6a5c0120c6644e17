/*
 * Checks the folder rules a gallery build applies before and after it writes: which source and
 * destination pairs are accepted, which path the module can take, which existing files block a
 * build, and whether the destination can be written. It also checks the cleanup of folders that a
 * run made but left without files. Each test lays out real files in its own temporary folder and
 * passes absolute paths made by At to the function under test. Refusals are checked by a part of
 * their message, so the wording around that part may change.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "gallery/Folders.h"
#include "gallery/GalleryRecord.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, so the layouts of two tests cannot meet.
class FoldersTest : public ::testing::Test {
 protected:
  // Takes a path relative to the temporary folder; some cases pass a trailing slash or ".." on
  // purpose, so that the path handling is tested along with the check.
  fs::path At(const char* relative) const { return app::AbsoluteFolder(temp.Path() / relative); }

  testing_support::TempFolder temp;
};

TEST_F(FoldersTest, BuildFoldersAreCheckedAsTheDialogWould) {
  temp.MakeFolder("photos/trip");
  temp.MakeFolder("gallery/images");
  temp.Write("notes.txt", "x");
  struct Case {
    const char* source;
    const char* destination;
    // A part of the message that has to appear, so that a pair refused for the wrong reason fails
    // the test.
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {"photos", "gallery", nullptr},
      {"photos", "new/deep/gallery", nullptr},
      {"photos/trip", "photos-gallery", nullptr},
      // A gallery beside its photos inside a parent folder is fine; the reverse is not.
      {"gallery/../photos/trip", "photos/../gallery", nullptr},
      {"missing", "gallery", "does not exist"},
      {"notes.txt", "gallery", "not a folder"},
      {"photos", "notes.txt", "not a folder"},
      {"photos", "photos/", "same folder"},
      {"photos", "photos/trip/../gallery", "inside the source"},
      {"photos", "photos/trip", "inside the source"},
      {"gallery/images", "gallery", "\"images\""},
      {"gallery/IMAGES", "gallery", "\"images\""},
  };
  // Has to exist before the loop, or on a file system that tells case apart its row would be
  // refused as a missing folder instead of for its name.
  temp.MakeFolder("gallery/IMAGES");
  for (const Case& c : cases) {
    const host::Status checked = app::CheckBuildFolders(At(c.source), At(c.destination));
    EXPECT_EQ(c.refusal == nullptr, checked.IsOk()) << c.source << " -> " << c.destination;
    // An accepted pair has no message to look into, and a null pointer must not reach find.
    if (c.refusal) {
      EXPECT_NE(std::string::npos, checked.Message().find(c.refusal))
          << c.source << " -> " << c.destination << ": " << checked.Message();
    }
  }
}

TEST_F(FoldersTest, TheModuleGetsFoldersThatFitItsRecords) {
  std::string ansi;
  host::Status s = app::FolderForModule(At("相册"), "source", &ansi);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  // The module's path is absolute and ends in a slash, although the folder was passed without one.
  EXPECT_EQ('/', ansi.back());
  EXPECT_EQ(0u, ansi.find('/'));

  const fs::path longest = temp.Path() / std::string(app::kMaxFolderBytes, 'a');
  // Guards the test itself: the added 1 is the closing slash, and the path must exceed the limit
  // with it or the refusal below would prove nothing.
  ASSERT_GT(longest.string().size() + 1, app::kMaxFolderBytes);
  s = app::FolderForModule(longest, "destination", &ansi);
  EXPECT_EQ(kLmErrPathTooLong, s.Code()) << s.Message();
  EXPECT_NE(std::string::npos, s.Message().find("destination")) << s.Message();
  // The message tells the user the limit in figures, so this text has to change together with the
  // limit.
  EXPECT_NE(std::string::npos, s.Message().find("254")) << s.Message();
}

TEST_F(FoldersTest, CreatedFoldersGoAgainOnlyWhenTheyHoldNoFiles) {
  temp.MakeFolder("kept");
  {
    // A refused run: the destination with the empty folders the run made goes, the parent
    // that existed before stays.
    app::CreatedFolders created;
    ASSERT_TRUE(created.Create(At("kept/a/b")).IsOk());
    // Both a and b were missing and are counted; kept was there and is not.
    EXPECT_EQ(2u, created.Made().size());
    // These two are made behind the object's back. They hold no files, so they must not keep their
    // parent from being removed.
    temp.MakeFolder("kept/a/b/images");
    temp.MakeFolder("kept/a/b/thumbnails");
    created.RemoveThoseWithoutFiles();
    EXPECT_FALSE(fs::exists(temp.Path() / "kept/a"));
    EXPECT_TRUE(fs::exists(temp.Path() / "kept"));
  }
  {
    // A gallery was written: everything stays.
    app::CreatedFolders created;
    ASSERT_TRUE(created.Create(At("kept/c/d")).IsOk());
    // The file lies two levels below the destination, so the search for files has to go all the
    // way down.
    temp.Write("kept/c/d/pages/1.htm", "<html>");
    created.RemoveThoseWithoutFiles();
    EXPECT_TRUE(fs::exists(temp.Path() / "kept/c/d/pages/1.htm"));
  }
  {
    // A destination that was there: the output folders the run made empty go, the destination
    // and a folder that was there before stay.
    temp.MakeFolder("kept/g/thumbnails");
    app::CreatedFolders created;
    ASSERT_TRUE(created.Create(At("kept/g")).IsOk());
    EXPECT_TRUE(created.Made().empty());
    // Must be called before the run makes the folders: images is missing at this point and may go
    // later, while thumbnails already exists and has to stay even though it is empty.
    for (const char* name : {"images", "thumbnails"}) created.Expect(At("kept/g") / name);
    temp.MakeFolder("kept/g/images/deeper");
    created.RemoveThoseWithoutFiles();
    EXPECT_FALSE(fs::exists(temp.Path() / "kept/g/images"));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "kept/g/thumbnails"));
  }
  {
    // A file in the way: refused, and nothing made is left.
    temp.Write("kept/file", "x");
    app::CreatedFolders created;
    // A regular file stands where a parent folder is needed, so f cannot be made below it; the
    // message has to name that file.
    const host::Status made = created.Create(At("kept/e/../file/f"));
    EXPECT_FALSE(made.IsOk());
    EXPECT_NE(std::string::npos, made.Message().find("file")) << made.Message();
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / "kept/file"));
  }
}

TEST_F(FoldersTest, PagesAndGalleryFoldersOfSomethingElseAreInTheWay) {
  temp.MakeFolder("empty");
  temp.Write("site/index.htm", "<p>mine</p>");
  temp.Write("site/index_12.htm", "<p>mine</p>");
  temp.Write("site/FrameSet.htm", "<p>mine</p>");
  temp.Write("site/index_a.htm", "<p>mine</p>");
  temp.Write("site/index.html", "<p>mine</p>");
  temp.Write("site/images/logo.jpg", "pixels");
  temp.MakeFolder("site/thumbnails/empty");
  temp.Write("site/notes/pages/x.htm", "deeper down");
  temp.Write("docs/notes.txt", "mine");
  temp.Write("docs/pictures/a.jpg", "pixels");
  // With this settings file present the folder counts as an earlier gallery, so its page and
  // images are not in the way.
  temp.Write("gallery/UserSelections.txt", "75 1 350 5 ");
  temp.Write("gallery/index.htm", "<p>earlier build</p>");
  temp.Write("gallery/images/a.jpg", "pixels");
  struct Case {
    const char* destination;
    std::vector<std::string> inTheWay;
  };
  // In site only the page names a gallery uses are listed, in any case of letters and with digits
  // after the underscore. So index_a.htm and index.html are left out, as are thumbnails without a
  // file and pages deeper down. A gallery folder with files is listed once, with a slash.
  const Case cases[] = {
      {"missing", {}},
      {"empty", {}},
      {"docs", {}},
      {"gallery", {}},
      {"site", {"FrameSet.htm", "images/", "index.htm", "index_12.htm"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.inTheWay, app::FilesInTheWay(At(c.destination))) << c.destination;
  }
}

// A build that stopped before its settings file left only what its record names.
TEST_F(FoldersTest, LeftoversOfThisSystemAreNotInTheWay) {
  temp.Write("stopped/images/a.jpg", "pixels");
  temp.Write("stopped/thumbnails/a.jpg", "pixels");
  temp.Write("stopped/index.htm", "<p>written before the stop</p>");
  const fs::path stopped = At("stopped");
  // The snapshot is an argument and so is taken before the record file is written; it covers the
  // three files above and not the record itself.
  temp.Write("stopped/GalleryFiles.txt", app::EncodeRecord(app::SnapshotGallery(stopped)));
  EXPECT_EQ(std::vector<std::string>{}, app::FilesInTheWay(stopped));

  // A file of the user's, and a recorded file changed since, are in the way again.
  temp.Write("stopped/images/logo.png", "mine");
  // The name is still in the record, but the content no longer matches, so the page counts as the
  // user's. The thumbnails are unchanged and stay off the list.
  temp.Write("stopped/index.htm", "<p>the user's own home page now</p>");
  EXPECT_EQ((std::vector<std::string>{"images/", "index.htm"}), app::FilesInTheWay(stopped));
}

TEST_F(FoldersTest, AFolderTheBuildCannotWriteIntoIsNamed) {
  // Permissions do not keep root out.
  if (geteuid() == 0) GTEST_SKIP() << "run as root, every folder can be written";
  temp.MakeFolder("open/images");
  temp.MakeFolder("locked");
  temp.MakeFolder("inner/thumbnails");
  // Read and execute without write lets the folder be listed and entered, so only an attempt to
  // write there is refused.
  fs::permissions(temp.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(temp.Path() / "inner/thumbnails", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* destination;
    const char* named;  // nullptr: writable
  };
  // A missing destination is judged by the folders above it. The folder inner is itself writable,
  // but a locked output folder within it is enough to refuse it, and the message has to name that
  // one.
  const Case cases[] = {
      {"open", nullptr},
      {"new/gallery", nullptr},
      {"locked", "locked"},
      {"inner", "inner/thumbnails"},
  };
  for (const Case& c : cases) {
    const host::Status writable = app::CheckDestinationWritable(At(c.destination));
    EXPECT_EQ(c.named == nullptr, writable.IsOk()) << c.destination << ": " << writable.Message();
    if (c.named) {
      EXPECT_NE(std::string::npos, writable.Message().find(c.named)) << writable.Message();
      EXPECT_NE(std::string::npos, writable.Message().find("Permission denied"))
          << writable.Message();
    }
  }
  // The temporary folder must be removable again.
  fs::permissions(temp.Path() / "locked", fs::perms::owner_all);
  fs::permissions(temp.Path() / "inner/thumbnails", fs::perms::owner_all);
}

}  // namespace
