#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gallery/GalleryRecord.h"
#include "gallery/Leftovers.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(LeftoversTest, OnlyWhatAKilledBuildLeavesCounts) {
  struct Case {
    const char* folder;
    const char* name;
    bool isEmpty;
    bool isLeftover;
  };
  constexpr Case kCases[] = {
      {"", ".vitrine-tmp-Ab12Cd", false, true},         // the atomic writer's
      {"pages", ".vitrine-tmp-Ab12Cd", false, true},    //
      {"images", ".vitrine-copy-Ab12Cd", false, true},  // an earlier version's copy
      {"images", "photo.jpg.Ab12Cd", false, true},      // an earlier version's save
      {"thumbnails", "photo.jpg", true, true},          // a save cut short after the emptying
      {"images", "photo.jpg", false, false},
      {"", "index.htm", true, false},  // an empty page is the user's affair
      {"pages", "photo.jpg.Ab12Cd", false, false},
      {"images", "photo.jpg.Ab1", false, false},
      {"", ".vitrine-tmp-Ab12C", false, false},
      {"images", "notes.txt", true, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.isLeftover, app::IsLeftover(c.folder, c.name, c.isEmpty))
        << c.folder << "/" << c.name;
  }
}

TEST(LeftoversTest, TheSweepRemovesOnlyLeftoversOfTheGalleryFoldersAndForgetsThem) {
  testing_support::TempFolder temp;
  const fs::path gallery = temp.MakeFolder("gallery");
  const std::vector<std::string> leftovers = {".vitrine-tmp-Ab12Cd", "images/photo.jpg.Ab12Cd",
                                              "thumbnails/cut.jpg", "pages/.vitrine-tmp-Ab12Cd"};
  const std::vector<std::string> kept = {"index.htm", "images/photo.jpg", "images/sub/empty.jpg",
                                         "images/sub/.vitrine-tmp-Ab12Cd", "thumbnails/ok.jpg"};
  for (const std::string& name : leftovers) temp.Write("gallery/" + name);
  for (const std::string& name : kept) {
    temp.Write("gallery/" + name, name.find("empty") == std::string::npos ? "bytes" : "");
  }

  app::FileStamps snapshot = app::SnapshotGallery(gallery);
  EXPECT_EQ(static_cast<int>(leftovers.size()), app::RemoveLeftovers(gallery, &snapshot));
  std::vector<std::string> left;
  for (const auto& [name, stamp] : snapshot) left.push_back(name);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, left);
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(gallery / name)) << name;
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(gallery / name)) << name;
}

}  // namespace
