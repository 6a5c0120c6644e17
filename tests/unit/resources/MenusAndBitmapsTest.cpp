// The popup menus whose entries fill the dialog's lists, and the four style previews.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "BuiltResources.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

struct MenuCase {
  uint16_t id;
  std::vector<const char*> entries;  // by index
};

// Order matters, as entries are compared by index: in 20032 index 0 is "7" and index 6 is "1".
const MenuCase kMenus[] = {
    {20024, {"低", "中", "高", "最佳"}},
    {20029, {"小", "中", "大", "自定"}},
    {20030, {"横幅", "画廊图像", "画廊缩览图", "自定颜色"}},
    {20031, {"仿宋_GB2312", "黑体", "Arial", "Times New Roman"}},
    {20032, {"7", "6", "5", "4", "3", "2", "1"}},
};

TEST(MenusTest, EachMenuIsOnePopupWithItsEntriesInOrder) {
  for (const MenuCase& m : kMenus) {
    host::MenuResource menu;
    host::ModuleStatus s = resources_test::Built().Menu(m.id, &menu);
    ASSERT_TRUE(s.IsOk()) << s.Message();
    // Fatal, because items[0] is read next.
    ASSERT_EQ(menu.items.size(), 1u) << "menu " << m.id;
    EXPECT_TRUE(menu.items[0].isPopup) << "menu " << m.id;
    const std::vector<host::MenuItem>& entries = menu.Entries();
    // Equal counts are needed before the loop, which uses one index for both lists.
    ASSERT_EQ(entries.size(), m.entries.size()) << "menu " << m.id;
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].textUtf8, m.entries[i]) << "menu " << m.id << " entry " << i;
      EXPECT_FALSE(entries[i].isPopup || entries[i].isSeparator)
          << "menu " << m.id << " entry " << i;
    }
  }
}

TEST(MenusTest, EntryTextsComeInTheAnsiCodePage) {
  testing_support::ScopedCodePage chinese(936);
  host::MenuResource menu;
  host::ModuleStatus s = resources_test::Built().Menu(20031, &menu);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  // The underscore ends the hex escape before it; a hex digit in its place would become part of
  // the escape.
  EXPECT_EQ(menu.EntryTexts(),
            (std::vector<std::string>{"\xB7\xC2\xCB\xCE_GB2312", "\xBA\xDA\xCC\xE5", "Arial",
                                      "Times New Roman"}));
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Three bytes a pixel, rows from the top without gaps: in a picture 97 wide, At(2, 1) starts at
  // byte (97 + 2) * 3 = 297. Nothing checks the range, so callers keep both coordinates inside the
  // picture.
  std::tuple<int, int, int> At(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// Reads and converts one bitmap. Failures are recorded with EXPECT because the fatal macros need a
// function returning void; if the bitmap cannot be read, the result is empty with size 0 by 0.
Pixels Preview(uint16_t id) {
  Pixels pixels;
  host::BitmapResource bitmap;
  host::ModuleStatus s = resources_test::Built().Bitmap(id, &bitmap);
  EXPECT_TRUE(s.IsOk()) << s.Message();
  if (!s.IsOk()) return pixels;
  EXPECT_EQ(bitmap.bitCount, 24) << "bitmap " << id;
  s = bitmap.ToRgb(&pixels.rgb);
  EXPECT_TRUE(s.IsOk()) << s.Message();
  pixels.width = bitmap.width;
  pixels.height = bitmap.height;
  return pixels;
}

TEST(PreviewBitmapsTest, SizesAreThoseTheDialogExpects) {
  const struct {
    uint16_t id;
    int width, height;
  } kSizes[] = {{122, 97, 112}, {123, 97, 112}, {124, 98, 112}, {125, 97, 112}};
  for (const auto& c : kSizes) {
    Pixels p = Preview(c.id);
    EXPECT_EQ(p.width, c.width) << "bitmap " << c.id;
    EXPECT_EQ(p.height, c.height) << "bitmap " << c.id;
    // Rows must come without padding: 97 pixels are 291 bytes, which a 24-bit bitmap stores as
    // 292.
    EXPECT_EQ(p.rgb.size(), size_t(c.width) * c.height * 3) << "bitmap " << c.id;
  }
}

// Each preview is a drawing of its own: several colours, and no two previews alike.
TEST(PreviewBitmapsTest, EachPreviewIsADistinctDrawing) {
  std::vector<Pixels> previews;
  for (uint16_t id = 122; id <= 125; ++id) previews.push_back(Preview(id));
  for (size_t i = 0; i < previews.size(); ++i) {
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < previews[i].height; ++y)
      for (int x = 0; x < previews[i].width; ++x) colours.insert(previews[i].At(x, y));
    EXPECT_GE(colours.size(), 8u) << "bitmap " << 122 + i;
    // Looks only at earlier previews, so each pair is compared once and none with itself.
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(previews[i].rgb, previews[j].rgb) << 122 + i << " vs " << 122 + j;
  }
}

// The grid and table styles start with a banner across the top of the page; the frame styles
// do not, and the vertical frame has its thumbnail column at the left edge.
TEST(PreviewBitmapsTest, PagesShowTheirStyleLayout) {
  Pixels simple = Preview(122), table = Preview(123), vertical = Preview(124),
         horizontal = Preview(125);
  // With an empty picture, width - 2 would be -2 and At() would read outside the vector.
  ASSERT_FALSE(simple.rgb.empty() || table.rgb.empty() || vertical.rgb.empty() ||
               horizontal.rgb.empty());
  // One pixel in from the top right corner, at (95, 1) for a width of 97, which avoids the
  // outermost edge and the thumbnail column on the left.
  const auto banner = simple.At(simple.width - 2, 1);
  EXPECT_EQ(table.At(table.width - 2, 1), banner);
  EXPECT_NE(simple.At(simple.width - 2, simple.height - 2), banner) << "banner only at the top";
  EXPECT_NE(horizontal.At(horizontal.width - 2, 1), banner);
  EXPECT_NE(vertical.At(1, 1), vertical.At(vertical.width - 2, 1)) << "left frame differs";
}

}  // namespace
