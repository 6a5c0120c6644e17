/*
 * Checks how files of a killed run are told apart from a user's files. One test feeds bare names
 * to the name check. The other builds a gallery on disk, takes a snapshot of it, derives the
 * journal's stamps from that snapshot and lets the sweep work on both. A file goes either because
 * its name is a temporary one or because the journal's stamp for it still fits.
 */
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

TEST(LeftoversTest, OnlyTheWritersOwnTemporaryNamesCount) {
  struct Case {
    const char* name;
    bool isLeftover;
  };
  // The prefix must be followed by exactly six letters or digits: Ab12Cd passes, while five, seven
  // or a space among them make it a user's name.
  constexpr Case kCases[] = {
      {".vitrine-tmp-Ab12Cd", true},   // the atomic writer's
      {".vitrine-copy-Ab12Cd", true},  // an earlier version's copy
      // A user's names, whatever they look like.
      {"photo.jpg.Ab12Cd", false},
      {"p01.jpg.backup", false},
      {"p01.jpg.sha256", false},
      {"p02.jpg.before", false},
      {".vitrine-tmp-Ab12C", false},
      {".vitrine-tmp-Ab12Cde", false},
      {".vitrine-tmp-Ab 2Cd", false},
      {"photo.jpg", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.isLeftover, app::IsTemporaryLeftover(c.name)) << c.name;
  }
}

TEST(LeftoversTest, TheSweepRemovesOnlyWhatIsCertainlyOurs) {
  testing_support::TempFolder temp;
  const fs::path gallery = temp.MakeFolder("gallery");
  const std::vector<std::string> leftovers = {
      ".vitrine-tmp-Ab12Cd",       "thumbnails/cut.jpg",    "images/cut.jpg",
      "pages/.vitrine-tmp-Ab12Cd", "thumbnails-3x/cut.jpg", "images-2x/.vitrine-tmp-Ab12Cd"};
  const std::vector<std::string> kept = {"index.htm",
                                         "images/photo.jpg",
                                         "images/sub/empty.jpg",
                                         "images/p01.jpg.backup",
                                         "images/to-fill-later.jpg",
                                         "thumbnails/p02.jpg.before",
                                         "images/sub/.vitrine-tmp-Ab12Cd",
                                         "thumbnails/ok.jpg",
                                         "thumbnails/refilled.jpg",
                                         "thumbnails-2x/empty.jpg"};
  for (const std::string& name : leftovers) temp.Write("gallery/" + name);
  for (const std::string& name : kept) {
    // These files are written empty and must still survive, which shows that being empty is not
    // enough for removal without a matching journal entry.
    const bool isEmpty = name.find("empty") != std::string::npos ||
                         name.find("later") != std::string::npos ||
                         name.find("refilled") != std::string::npos;
    temp.Write("gallery/" + name, isEmpty ? "" : "bytes");
  }
  // The journal of the killed run names its empty placeholders; one of them was filled again
  // since by someone else and emptied (another time), which makes it no longer ours.
  app::FileStamps snapshot = app::SnapshotGallery(gallery);
  app::FileStamps ours;
  for (const char* name : {"thumbnails/cut.jpg", "images/cut.jpg", "thumbnails-3x/cut.jpg"}) {
    ours[name] = snapshot.at(name);
  }
  // The size agrees with the empty file on disk, so what must save this one is that the rest of
  // the stamp differs.
  ours["thumbnails/refilled.jpg"] = {.size = 0, .modified = 1};
  ours["images/photo.jpg"] = snapshot.at("images/photo.jpg");  // ours, but no placeholder

  // Three of the six go by their temporary names and three by the journal. The sweep also takes
  // removed files out of the snapshot, so the snapshot must afterwards list exactly the kept
  // files, including the temporary name in images/sub, a folder below an output folder.
  EXPECT_EQ(static_cast<int>(leftovers.size()), app::RemoveLeftovers(gallery, &snapshot, ours));
  std::vector<std::string> left;
  for (const auto& [name, stamp] : snapshot) left.push_back(name);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, left);
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(gallery / name)) << name;
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(gallery / name)) << name;
}

}  // namespace
