#include <gtest/gtest.h>

#include "Leftovers.h"

namespace {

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

}  // namespace
