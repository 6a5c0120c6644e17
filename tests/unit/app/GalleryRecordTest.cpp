#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gallery/GalleryRecord.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using app::DecodeRecord;
using app::EncodeRecord;
using app::FileStamps;

TEST(GalleryRecordTest, AwkwardNamesComeBackAsTheyWere) {
  FileStamps files;
  const char* names[] = {"index.htm",
                         "images/海滩 1.jpg",
                         "pages/a\nb.htm",
                         "pages/back\\slash.htm",
                         "images/ two  spaces .jpg",
                         "images/\\n.jpg"};
  int64_t time = 1'700'000'000'000'000'000;
  for (const char* name : names) files[name] = {.size = 12, .modified = time++};
  const FileStamps back = DecodeRecord(EncodeRecord(files));
  ASSERT_EQ(files.size(), back.size());
  for (const auto& [name, stamp] : files) {
    ASSERT_TRUE(back.count(name)) << name;
    EXPECT_EQ(stamp.size, back.at(name).size) << name;
    EXPECT_EQ(stamp.modified, back.at(name).modified) << name;
  }
}

TEST(GalleryRecordTest, WhatNoBuildWroteIsNotTakenForARecord) {
  const std::string header = "# vitrine gallery files 2\n";
  EXPECT_TRUE(DecodeRecord("").empty());
  EXPECT_TRUE(DecodeRecord("# something else\n1 2 index.htm\n").empty());
  // Paths that leave the gallery, and lines that are no record, are left out.
  const FileStamps files = DecodeRecord(header +
                                        "1 2 ../outside.htm\n"
                                        "1 2 /etc/passwd\n"
                                        "1 2 images/../../x.jpg\n"
                                        "x y images/a.jpg\n"
                                        "1 2\n"
                                        "1 99999999999999999999 images/b.jpg\n"
                                        "1  2 images/c.jpg\n"
                                        "3 4 images/kept.jpg\n"
                                        "5 -6 images/./sub//d.jpg\n");
  ASSERT_EQ(2u, files.size());
  EXPECT_EQ(3u, files.at("images/kept.jpg").size);
  EXPECT_EQ(-6, files.at("images/sub/d.jpg").modified) << "taken in its normal form";
}

TEST(GalleryRecordTest, ASnapshotTakesTheFilesABuildMayWriteAndNoLink) {
  testing_support::TempFolder temp;
  const fs::path gallery = temp.MakeFolder("gallery");
  temp.Write("gallery/index.htm", "page");
  temp.Write("gallery/images/a.jpg", "jpeg");
  temp.Write("gallery/thumbnails/deep/er/b.jpg");
  temp.Write("gallery/images-2x/a.jpg", "jpeg");
  temp.Write("gallery/thumbnails-3x/a.jpg", "jpeg");
  temp.Write("gallery/pages/a.htm", "page");
  temp.Write("gallery/notes/c.txt", "not an output folder");
  temp.Write("gallery/images/sub/d.jpg");
  temp.Write("outside/e.jpg", "the user's");
  temp.Write("elsewhere/f.jpg", "the user's");
  fs::create_symlink(temp.Path() / "outside/e.jpg", gallery / "images/e.jpg");
  fs::create_directory_symlink(temp.Path() / "outside", gallery / "images/linked");
  // An output folder that is a link is never looked into: the build does not write through it.
  fs::remove_all(gallery / "pages");
  fs::create_directory_symlink(temp.Path() / "elsewhere", gallery / "pages");

  const app::FileStamps files = app::SnapshotGallery(gallery);
  std::vector<std::string> names;
  for (const auto& [name, stamp] : files) names.push_back(name);
  EXPECT_EQ(
      (std::vector<std::string>{"images-2x/a.jpg", "images/a.jpg", "images/sub/d.jpg", "index.htm",
                                "thumbnails-3x/a.jpg", "thumbnails/deep/er/b.jpg"}),
      names);
  struct stat info;
  ASSERT_EQ(0, lstat((gallery / "images/a.jpg").c_str(), &info));
  const app::FileStamp& stamp = files.at("images/a.jpg");
  EXPECT_EQ(4u, stamp.size);
  EXPECT_EQ(info.st_mtim.tv_sec * 1'000'000'000 + info.st_mtim.tv_nsec, stamp.modified);
  EXPECT_EQ(info.st_ino, stamp.inode);
  EXPECT_EQ(files, app::SnapshotGallery(gallery, 3)) << "folders looked at side by side";
}

TEST(GalleryRecordTest, ARecordThatHoldsItsTextAlreadyIsLeftAsItIs) {
  testing_support::TempFolder temp;
  const fs::path gallery = temp.MakeFolder("gallery");
  for (const char* name : {"index.htm", "pages/a.htm", "images/a.jpg", "thumbnails/a.jpg"}) {
    temp.Write(std::string("gallery/") + name, name);
  }
  const fs::path record = gallery / app::kRecordName;
  const app::FileStamps all = app::SnapshotGallery(gallery);
  ASSERT_TRUE(app::UpdateRecord(gallery, all, true, false).failure.IsOk());
  const struct timespec earlier[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, record.c_str(), earlier, 0));
  const auto recordTime = [&record] {
    struct stat info {};
    lstat(record.c_str(), &info);
    return info.st_mtime;
  };

  // The same pages written again with the same bytes (their images up to date): the same
  // record.
  app::FileStamps pages;
  for (const char* name : {"index.htm", "pages/a.htm"}) pages[name] = all.at(name);
  ASSERT_TRUE(app::UpdateRecord(gallery, pages, true, false).failure.IsOk());
  EXPECT_EQ(1'000'000'000, recordTime());
  EXPECT_EQ(4u, app::ReadRecord(gallery).size());

  // A page written anew: a new record.
  temp.Write("gallery/index.htm", "a longer page");
  pages["index.htm"] = app::SnapshotGallery(gallery).at("index.htm");
  ASSERT_TRUE(app::UpdateRecord(gallery, pages, true, true).failure.IsOk());
  EXPECT_NE(1'000'000'000, recordTime());
  EXPECT_EQ(13u, app::ReadRecord(gallery).at("index.htm").size);
}

// Only what the writers reported is ever this system's: files that others wrote during a run
// are neither recorded nor removed, and a first-version record, which took every new file for
// the run's, is trusted only for pages and their images.
TEST(GalleryRecordTest, OnlyWhatTheWritersReportedIsRemoved) {
  testing_support::TempFolder temp;
  const fs::path gallery = temp.MakeFolder("gallery");
  for (const char* name :
       {"index.htm", "pages/a.htm", "images/a.jpg", "thumbnails/a.jpg", "images-2x/a.jpg",
        "pages/b.htm", "images/b.jpg", "thumbnails-2x/b.jpg", "notes.txt", "images/logo.png"}) {
    temp.Write(std::string("gallery/") + name, name);
  }
  const app::FileStamps all = app::SnapshotGallery(gallery);
  app::FileStamps firstRun;  // what the writers of a first run reported
  for (const char* name :
       {"index.htm", "pages/a.htm", "images/a.jpg", "thumbnails/a.jpg", "images-2x/a.jpg",
        "pages/b.htm", "images/b.jpg", "thumbnails-2x/b.jpg"}) {
    firstRun[name] = all.at(name);
  }
  ASSERT_TRUE(app::UpdateRecord(gallery, firstRun, true, false).failure.IsOk());
  EXPECT_EQ(firstRun.size(), app::ReadRecord(gallery).size()) << "notes.txt and logo.png: no";

  // b.jpg's photo is gone: the next run writes only a's page and the index.
  app::FileStamps secondRun;
  for (const char* name : {"index.htm", "pages/a.htm"}) secondRun[name] = all.at(name);
  const app::RecordUpdate update = app::UpdateRecord(gallery, secondRun, true, false);
  ASSERT_TRUE(update.failure.IsOk()) << update.failure.Message();
  // A photo's copies go and stay with its page, as its image and thumbnail do.
  EXPECT_EQ(3, update.removed);
  for (const char* gone : {"pages/b.htm", "images/b.jpg", "thumbnails-2x/b.jpg"}) {
    EXPECT_FALSE(fs::exists(gallery / gone)) << gone;
  }
  for (const char* stays :
       {"images/a.jpg", "thumbnails/a.jpg", "images-2x/a.jpg", "notes.txt", "images/logo.png"}) {
    EXPECT_TRUE(fs::exists(gallery / stays)) << stays;
  }

  // A record of the first version that named the user's files.
  app::FileStamps snapshotRecord;
  for (const char* name : {"pages/a.htm", "images/a.jpg", "notes.txt", "images/logo.png",
                           "images/orphan.jpg", "pages/sub/x.htm"}) {
    snapshotRecord[name] = {.size = 1, .modified = 2};
  }
  std::string text = app::EncodeRecord(snapshotRecord);
  text.replace(0, text.find('\n'), "# vitrine gallery files 1");
  const app::FileStamps trusted = app::DecodeRecord(text);
  std::vector<std::string> names;
  for (const auto& [name, stamp] : trusted) names.push_back(name);
  EXPECT_EQ((std::vector<std::string>{"images/a.jpg", "pages/a.htm"}), names);
}

}  // namespace
