/*
 * Checks the grid arithmetic and the name table built from the grids. CellIndex and NextCell turn
 * a running row and column into consecutive cells. For the table, Store fills names and infos,
 * Sort orders both together, and DropDuplicateNames then copies one entry per name into tableNames
 * and tableInfos; it runs on sorted names so that equal ones are neighbours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery/ImageGrids.h"

namespace {

TEST(CellTest, KeptImagesFillTheGridRowByRow) {
  int32_t column = 0;
  int32_t row = 0;
  std::vector<int32_t> cells;
  // Ten images in four columns fill two rows and two cells of a third, so the walk ends at row 2,
  // column 2.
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
    // Infos may be shorter than names; the entries beyond their end are left as Allocate made
    // them.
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
  // Sorts the six filled entries of eight; the two empty ones stay at the end.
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
  // The sort has to be stable: "first beach" must still precede "second beach", as the first of
  // equal names is the one kept. "Beach" counts as a different name.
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
  // The two "a" entries become one, and the empty third entry ends the walk before "z".
  EXPECT_EQ(1, DropDuplicateNames(grids.tableNames, grids.tableInfos, grids.names, grids.infos, 4,
                                  false));
  EXPECT_EQ(nullptr, grids.tableInfos[0]) << "captions are copied only when they are shown";

  CImageGrids empty;
  ASSERT_EQ(0, empty.Allocate(2));
  // Without a first name there is no table, which is told apart from a count by -1.
  EXPECT_EQ(-1, DropDuplicateNames(empty.tableNames, empty.tableInfos, empty.names, empty.infos, 2,
                                   true));
}

}  // namespace
