// The albums an album build finds under its source, the folders it names and leaves out, and
// what an album's gallery shows of another: its cover and its count of photos.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/AlbumBuild.h"
#include "gallery/AlbumTree.h"
#include "gallery/GalleryRecord.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each album as "relative: photo, photo | album, album" in the tree's order.
std::vector<std::string> Describe(const app::AlbumTree& tree) {
  // One line per album in the order of the vector, so a comparison of the whole list checks the
  // order of the albums as well as their contents.
  std::vector<std::string> lines;
  for (const app::Album& album : tree.albums) {
    std::string line = album.relative.string() + ":";
    for (const std::string& photo : album.photos) line += " " + photo;
    line += " |";
    // An album holds its child albums as indices into the same tree, so a child is looked up there
    // to print its name.
    for (size_t child : album.albums) line += " " + tree.albums[child].name;
    lines.push_back(line);
  }
  return lines;
}

TEST(AlbumTreeTest, FoldersOfPhotosOrAlbumsAreAlbumsAndOthersAreNamedOrLeftOut) {
  testing_support::ScopedCodePage codePage;
  // Code page 1252 has no Chinese characters, which is what makes the folder 海 one that cannot be
  // named and sends it to the skipped list.
  platform::SetAnsiCodePage(1252);
  testing_support::TempFolder temp;
  for (const char* file :
       {"src/b.jpg", "src/A.jpg", "src/.hidden.jpg", "src/trip/day 1/x.jpg", "src/trip/y.jpg",
        "src/only albums/deep/z.jpg", "src/Images/i.jpg", "src/.cache/c.jpg", "src/海/h.jpg",
        // What the host lists of no folder: no photo, nor an album of its own.
        "src/only albums/Thumbs.db", "src/@eaDir/b.jpg", "src/clutter/desktop.ini"}) {
    temp.Write(file, "x");
  }
  // Folders without any photo below them are passed over silently: they appear neither among the
  // albums nor in the skipped list, which holds just two entries.
  temp.MakeFolder("src/empty/emptier");
  // The link leads to a folder with photos, yet no album named link is expected, so the scan must
  // not follow it.
  fs::create_directory_symlink(temp.Path() / "src/trip", temp.Path() / "src/link");

  const app::AlbumTree tree = app::ScanAlbums(temp.Path() / "src", temp.Path() / "site");
  // A parent comes directly before its own subtree, which gives the indices used below: 0 is the
  // source, 1 is only albums, 2 is only albums/deep, 3 is trip and 4 is trip/day 1.
  EXPECT_EQ((std::vector<std::string>{": A.jpg b.jpg | only albums trip", "only albums: | deep",
                                      "only albums/deep: z.jpg |", "trip: y.jpg | day 1",
                                      "trip/day 1: x.jpg |"}),
            Describe(tree));
  // The top album has an empty relative path, so its name has to come from the source folder
  // itself.
  EXPECT_EQ("src", tree.albums[0].name);
  ASSERT_EQ(2u, tree.skipped.size());
  // Joined into one text so that the checks below do not depend on which of the two folders was
  // reported first.
  const std::string skipped = tree.skipped[0] + "\n" + tree.skipped[1];
  EXPECT_NE(std::string::npos, skipped.find("Images: its name is that of a gallery")) << skipped;
  EXPECT_NE(std::string::npos, skipped.find("海: code page 1252 cannot hold its name")) << skipped;
  // The trail lists the ancestors from the top down without the album itself: trip/day 1 is 4,
  // under trip at 3, under the source at 0. The source has none above it.
  EXPECT_EQ((std::vector<size_t>{0, 3}), app::AlbumTrail(tree, 4));
  EXPECT_TRUE(app::AlbumTrail(tree, 0).empty());
}

TEST(AlbumTreeTest, TheCoverIsAPhotoNamedCoverElseTheFirstWithAThumbnail) {
  testing_support::TempFolder temp;
  struct Case {
    std::vector<const char*> thumbnails;  // in the gallery's thumbnails folder
    std::vector<std::string> photos;      // in the album's folder
    // Photos that have a thumbnail, counted once per thumbnail: cover.jpg and cover.png share
    // cover.jpg, so three files count as 2.
    int count;
    const char* cover;
  };
  const Case cases[] = {
      {{"b", "a", "c"}, {"c.jpg", "b.png", "a.tif"}, 3, "thumbnails/a.jpg"},
      {{"a", "Folder"}, {"a.jpg", "Folder.jpg"}, 2, "thumbnails/Folder.jpg"},
      {{"a", "cover"}, {"a.jpg", "cover.jpg", "cover.png"}, 2, "thumbnails/cover.jpg"},
      // A file that gave no picture neither counts nor covers.
      {{"b"}, {"a.txt", "b.jpg"}, 1, "thumbnails/b.jpg"},
      {{}, {"notes.txt"}, 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path gallery = temp.MakeFolder("gallery" + std::to_string(n++));
    for (const char* name : c.thumbnails) {
      // The counter was already raised when the folder was made, hence the minus one. Thumbnails
      // end in .jpg whatever the photo's own extension, so b.png is matched to b.jpg by its stem.
      // With no thumbnails listed, the folder for them is not even made.
      temp.Write("gallery" + std::to_string(n - 1) + "/thumbnails/" + name + ".jpg", "jpeg");
    }
    const app::AlbumFace face = app::FaceOfGallery(gallery, c.photos);
    EXPECT_EQ(c.count, face.photos) << c.cover;
    EXPECT_EQ(c.cover, face.cover);
  }
}

TEST(AlbumTreeTest, AnAlbumsReportReadsBackAndABrokenOneIsRefused) {
  testing_support::TempFolder temp;
  // Four different numbers, so that two fields swapped in writing or reading would show.
  const app::AlbumReport written{7, 3, 1, 2};
  ASSERT_TRUE(app::WriteAlbumReport(temp.Path() / "report", written).IsOk());
  app::AlbumReport read;
  ASSERT_TRUE(app::ReadAlbumReport(temp.Path() / "report", &read));
  EXPECT_EQ(7, read.images);
  EXPECT_EQ(3, read.exported);
  EXPECT_EQ(1, read.failed);
  EXPECT_EQ(2, read.removed);
  // The second line stops after its key, with no number to read.
  temp.Write("broken", "images 7\nexported");
  EXPECT_FALSE(app::ReadAlbumReport(temp.Path() / "broken", &read));
  EXPECT_FALSE(app::ReadAlbumReport(temp.Path() / "missing", &read));
}

TEST(AlbumTreeTest, GoneAlbumsLoseWhatThisSystemWroteAndKeepTheUsersFiles) {
  testing_support::TempFolder temp;
  temp.Write("src/kept/k.jpg", "x");
  // Two earlier albums whose folders are gone; one holds a file of the user's.
  for (const char* album : {"site/gone", "site/gone/inner", "site/mine", "site/kept"}) {
    temp.Write(std::string(album) + "/index.htm", "page");
    temp.Write(std::string(album) + "/pages/p.htm", "page");
  }
  for (const char* album : {"site/gone", "site/gone/inner", "site/mine", "site/kept"}) {
    // Recorded as a run's writers report them.
    const fs::path folder = temp.Path() / album;
    // The record is made while the folder holds only the two pages, so these are what a later
    // removal may take.
    ASSERT_TRUE(
        app::UpdateRecord(folder, app::SnapshotGallery(folder), false, false).failure.IsOk());
  }
  // Written after the record was made, so it is not in it and has to survive the removal of its
  // album.
  temp.Write("site/mine/notes.txt", "the user's");
  const app::AlbumTree tree = app::ScanAlbums(temp.Path() / "src", temp.Path() / "site");

  host::Status failure;
  // With the keep flag set the count of gone albums is still reported, but the files stay, which
  // lets the next call find them again.
  EXPECT_GT(app::RemoveGoneAlbums(temp.Path() / "site", tree, true, &failure), 0);
  EXPECT_TRUE(fs::exists(temp.Path() / "site/gone/inner/index.htm")) << "--keep-removed";

  EXPECT_GT(app::RemoveGoneAlbums(temp.Path() / "site", tree, false, &failure), 0);
  EXPECT_TRUE(failure.IsOk()) << failure.Message();
  // The parent can go only once the album inside it is gone too, so this covers both.
  EXPECT_FALSE(fs::exists(temp.Path() / "site/gone"));
  EXPECT_TRUE(fs::exists(temp.Path() / "site/kept/index.htm")) << "an album of this build";
  EXPECT_FALSE(fs::exists(temp.Path() / "site/mine/index.htm"));
  EXPECT_TRUE(fs::exists(temp.Path() / "site/mine/notes.txt")) << "the user's file stays";
}

}  // namespace
