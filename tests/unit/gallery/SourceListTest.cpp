#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/BuildFixture.h"
#include "gallery/SourceList.h"
#include "entry/HostLink.h"

namespace gallery_test {
using namespace testing_support;
namespace {

class SourceListTest : public BuildTest {
 protected:
  // The paths the host lists for the working record's source folder.
  std::vector<std::string> Listed(bool recurse) {
    char folder[kPathSize] = {};
    LmDescriptor answer = nullptr;
    LmList list = nullptr;
    EXPECT_EQ(0, ListSourceFiles(folder, &answer, &list, recurse));
    EXPECT_STREQ(settings.sourceFolder, folder);
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < ListedFileCount(list); ++i) {
      LmHandle path = nullptr;
      char text[4096] = {};
      if (Suites().lists->GetPath(list, i, &path) == 0 && ReadPathHandle(path, text, sizeof text)) {
        paths.push_back(text);
      }
      DisposeReceivedHandle(path);
    }
    if (list != nullptr) Suites().lists->Free(list);
    if (answer != nullptr) Suites().descriptors->Free(answer);
    return paths;
  }
};

TEST_F(SourceListTest, ListsTheFolderAloneOrWithAllItsSubfolders) {
  const std::string top = Source("top.jpg");
  const std::string inner = Source("trip/day1/inner.png");
  const std::vector<std::string> flat = Listed(false);
  EXPECT_EQ(std::vector<std::string>{top}, flat);
  const std::vector<std::string> deep = Listed(true);
  EXPECT_EQ(2u, deep.size());
  EXPECT_NE(std::find(deep.begin(), deep.end(), inner), deep.end());
  EXPECT_TRUE(NoObjectsLeft());
}

TEST_F(SourceListTest, AFolderThatDoesNotFitTheHostsRecordIsNotListed) {
  const std::string longFolder =
      testHost.Temp().Ansi(std::string(200, 'a') + "/" + std::string(60, 'b') + "/");
  ASSERT_GT(longFolder.size(), 254u);
  CopyText(settings.sourceFolder, longFolder.c_str());
  char folder[kPathSize] = {};
  LmDescriptor answer = nullptr;
  LmList list = nullptr;
  EXPECT_EQ(kLmErrPathTooLong, ListSourceFiles(folder, &answer, &list, true));
  EXPECT_EQ(nullptr, answer);
  EXPECT_EQ(nullptr, list);
}

TEST_F(SourceListTest, AFailedListingIsAnEmptyOne) {
  CopyText(settings.sourceFolder, testHost.Temp().Ansi("missing/").c_str());
  EXPECT_TRUE(Listed(true).empty());
  EXPECT_TRUE(NoObjectsLeft());
}

TEST_F(SourceListTest, ExtensionsTurnTheImage) {
  const struct {
    const char* path;
    const char* name;
    int32_t rotation;
  } cases[] = {
      {"/p/view.JPGL", "view", -90}, {"/p/view.jpgl", "view", -90}, {"/p/view.jpgr", "view", 90},
      {"/p/view.JpGr", "view", 90},  {"/p/view.jpg", "view", 0},    {"/p/view.JPGLX", "view", 0},
      {"/p/a.b.JPGR", "a.b", 90},    {"/p/noext", "noext", 0},      {"/p.JPGL/x", "x", 0},
  };
  for (const auto& c : cases) {
    std::string name;
    std::string extension;
    SplitImageName(c.path, &name, &extension);
    EXPECT_EQ(c.name, name) << c.path;
    EXPECT_EQ(c.rotation, RotationOfExtension(extension)) << c.path;
  }
}

TEST(CellTest, KeptImagesFillTheGridRowByRow) {
  int32_t column = 0;
  int32_t row = 0;
  std::vector<int32_t> cells;
  for (int i = 0; i < 10; ++i) {
    cells.push_back(CellIndex(row, 4, column));
    NextCell(&column, &row, 4);
  }
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), cells);
  EXPECT_EQ(2, row);
  EXPECT_EQ(2, column);

  column = 0;
  row = 0;
  NextCell(&column, &row, 1);
  NextCell(&column, &row, 1);
  EXPECT_EQ(0, column);
  EXPECT_EQ(2, row) << "a single column moves down a row each time";
}

// Fills names (and infos) of a grid with the given texts; nullptr entries stay none.
void Fill(CImageGrids& grids, const std::vector<const char*>& names,
          const std::vector<const char*>& infos) {
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(CImageGrids::Store(grids.names, static_cast<int32_t>(i), names[i]));
    if (i < infos.size()) {
      ASSERT_TRUE(CImageGrids::Store(grids.infos, static_cast<int32_t>(i), infos[i]));
    }
  }
}

std::vector<std::string> Texts(char** grid, int32_t count) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < count; ++i) texts.push_back(grid[i] != nullptr ? grid[i] : "(none)");
  return texts;
}

TEST(ImageTableTest, SortsByThePlatformsComparisonKeepingEachCaptionWithItsName) {
  CImageGrids grids;
  ASSERT_EQ(0, grids.Allocate(8));
  // In byte order "B" and "Z" would come before "a" and "b".
  Fill(grids, {"b", "Z", "a", "B", "2", "10"}, {"of b", "of Z", nullptr, "of B", "of 2", "of 10"});
  ASSERT_TRUE(grids.Sort(6));
  EXPECT_EQ((std::vector<std::string>{"10", "2", "a", "b", "B", "Z", "(none)", "(none)"}),
            Texts(grids.names, 8));
  EXPECT_EQ((std::vector<std::string>{"of 10", "of 2", "(none)", "of b", "of B", "of Z"}),
            Texts(grids.infos, 6));
}

TEST(ImageTableTest, DuplicateNamesGiveOneEntryTheFirstOfThem) {
  CImageGrids grids;
  ASSERT_EQ(0, grids.Allocate(8));
  // Two beach files (beach.jpg, beach.tif) kept in this order, and an image without caption.
  Fill(grids, {"sea", "beach", "Beach", "beach", "dune"},
       {"of sea", "first beach", "of Beach", "second beach", nullptr});
  ASSERT_TRUE(grids.Sort(5));
  const int32_t n =
      DropDuplicateNames(grids.tableNames, grids.tableInfos, grids.names, grids.infos, 5, true);
  EXPECT_EQ(4, n);
  EXPECT_EQ((std::vector<std::string>{"beach", "Beach", "dune", "sea", "(none)"}),
            Texts(grids.tableNames, 5));
  EXPECT_EQ((std::vector<std::string>{"first beach", "of Beach", "(none)", "of sea"}),
            Texts(grids.tableInfos, 4));
}

TEST(ImageTableTest, DroppingDuplicatesStopsAtTheFirstMissingNameAndNeedsOne) {
  CImageGrids grids;
  ASSERT_EQ(0, grids.Allocate(4));
  Fill(grids, {"a", "a", nullptr, "z"}, {"info a"});
  EXPECT_EQ(1, DropDuplicateNames(grids.tableNames, grids.tableInfos, grids.names, grids.infos, 4,
                                  false));
  EXPECT_EQ(nullptr, grids.tableInfos[0]) << "captions are copied only when they are shown";

  CImageGrids empty;
  ASSERT_EQ(0, empty.Allocate(2));
  EXPECT_EQ(-1, DropDuplicateNames(empty.tableNames, empty.tableInfos, empty.names, empty.infos, 2,
                                   true));
}

}  // namespace
}  // namespace gallery_test
