#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "gallery/FolderWalk.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// What a walk saw: each relative path and whether it was a file, a folder or a link.
std::map<std::string, char> Walk(const fs::path& top, bool enterFolders, bool* complete) {
  std::map<std::string, char> seen;
  *complete = app::WalkFolder(top, [&](const std::string& relative, const struct stat& info) {
    seen[relative] = S_ISLNK(info.st_mode) ? 'l' : S_ISDIR(info.st_mode) ? 'd' : 'f';
    return enterFolders;
  });
  return seen;
}

// The walk is what keeps the record, the leftover sweep and the album pruning out of folders
// that are not the gallery's: a link is seen as a link and never entered, at the top or below.
TEST(FolderWalkTest, SeesLinksAsLinksAndNeverEntersThem) {
  testing_support::TempFolder temp;
  temp.Write("gallery/index.htm");
  temp.Write("gallery/images/海滩 1.jpg");
  temp.Write("gallery/images/deeper/b.jpg");
  temp.Write("victim/secret.jpg");
  fs::create_directory_symlink(temp.Path() / "victim", temp.Path() / "gallery/images/away");
  fs::create_symlink(temp.Path() / "victim/secret.jpg", temp.Path() / "gallery/pointer.jpg");
  fs::create_directory_symlink(temp.Path() / "gallery", temp.Path() / "link-to-gallery");

  bool complete = false;
  const std::map<std::string, char> expected = {
      {"index.htm", 'f'},           {"images", 'd'},
      {"images/海滩 1.jpg", 'f'},   {"images/deeper", 'd'},
      {"images/deeper/b.jpg", 'f'}, {"images/away", 'l'},
      {"pointer.jpg", 'l'}};
  EXPECT_EQ(expected, Walk(temp.Path() / "gallery", true, &complete));
  EXPECT_TRUE(complete);

  // A folder not entered is seen, and nothing in it.
  const std::map<std::string, char> top = {
      {"index.htm", 'f'}, {"images", 'd'}, {"pointer.jpg", 'l'}};
  EXPECT_EQ(top, Walk(temp.Path() / "gallery", false, &complete));

  // A top that is a link, or missing, is not walked, and the walk says it is not complete.
  EXPECT_TRUE(Walk(temp.Path() / "link-to-gallery", true, &complete).empty());
  EXPECT_FALSE(complete);
  EXPECT_TRUE(Walk(temp.Path() / "absent", true, &complete).empty());
  EXPECT_FALSE(complete);
}

}  // namespace
