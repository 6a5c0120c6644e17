/*
 * Checks the gallery settings record: colours to text and back, equality and assignment, the
 * lookup of a style name, the defaults and the cutting of text to a buffer. Equality and
 * assignment depend on each other, since assigning an equal record does nothing, and each leaves
 * certain fields out. SetStyles supplies the heap-allocated style list that the assignment and
 * lookup tests need.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Platform.h"
#include "settings/GallerySettings.h"

namespace {

// Replaces the style list of s. The old list is freed first, and the names are allocated one by
// one with new[], with room for the NUL; the record owns them afterwards.
void SetStyles(GallerySettings& s, std::initializer_list<const char*> names) {
  s.FreeStyleList();
  s.styleCount = static_cast<int32_t>(names.size());
  s.styleNames = new char*[names.size()];
  int i = 0;
  for (const char* n : names) {
    s.styleNames[i] = new char[std::strlen(n) + 1];
    std::strcpy(s.styleNames[i++], n);
  }
}

TEST(GallerySettingsTest, FormatsColorsAsHashAndSixHexDigits) {
  struct Case {
    GalleryColor color;
    const char* want;
  };
  const Case cases[] = {{{204, 204, 153}, "#CCCC99"},
                        {{0, 0, 255}, "#0000FF"},
                        {{255, 255, 255}, "#FFFFFF"},
                        {{0, 0, 0}, "#000000"},
                        // A component above 255 overlaps its neighbour, as the packing does.
                        {{256, 0, 1}, "#1000001"}};
  for (const Case& c : cases) {
    char text[16];
    FormatColor(c.color, text);
    EXPECT_STREQ(c.want, text) << c.color.red << "," << c.color.green << "," << c.color.blue;
  }
}

TEST(GallerySettingsTest, ParsesColorsSkippingTheFirstCharacter) {
  struct Case {
    const char* text;
    GalleryColor want;
  };
  const Case cases[] = {{"#00FF00", {0, 255, 0}},
                        {"FF0000", {15, 0, 0}},  // the first character is always skipped
                        {"#cccc99", {204, 204, 153}},
                        {"#1FF0000", {255, 0, 0}},  // higher bits are dropped
                        {"# 0x0000ff", {0, 0, 255}}};
  for (const Case& c : cases) {
    GalleryColor color{1, 2, 3};
    ParseColor(c.text, &color);
    EXPECT_EQ(c.want.red, color.red) << c.text;
    EXPECT_EQ(c.want.green, color.green) << c.text;
    EXPECT_EQ(c.want.blue, color.blue) << c.text;
  }
  // Texts without a number leave the colour as it was, which the preset 1, 2, 3 makes visible.
  for (const char* unchanged : {static_cast<const char*>(nullptr), "", "#", "#zz"}) {
    GalleryColor color{1, 2, 3};
    ParseColor(unchanged, &color);
    EXPECT_EQ(1, color.red) << (unchanged ? unchanged : "(null)");
    EXPECT_EQ(3, color.blue);
  }
}

TEST(GallerySettingsTest, StyleNameAndPanelTakeNoPartInEquality) {
  GallerySettings a, b;
  std::strcpy(a.styleName, "one");
  std::strcpy(b.styleName, "two");
  // The two records now differ in both ignored fields at once; only the colour changed below makes
  // them unequal.
  b.optionsPanel = 3;
  EXPECT_TRUE(a.IsEqual(b));
  b.colors[kLinkColor].green = 1;
  EXPECT_FALSE(a.IsEqual(b));
}

TEST(GallerySettingsTest, AssignmentCopiesAllButStyleNameAndSetsTodaysDate) {
  GallerySettings a, b;
  std::strcpy(b.date, "1999/1/1");
  std::strcpy(b.siteName, "Elsewhere");
  std::strcpy(b.styleName, "kept");
  std::strcpy(a.styleName, "mine");
  b.columns = 7;
  b.optionsPanel = 2;
  SetStyles(b, {"x", "y"});
  a = b;
  EXPECT_STREQ("Elsewhere", a.siteName);
  EXPECT_EQ(7, a.columns);
  EXPECT_EQ(2, a.optionsPanel);
  EXPECT_STREQ("mine", a.styleName);
  EXPECT_EQ(platform::TodayShortDate(), a.date);
  ASSERT_EQ(2, a.styleCount);
  EXPECT_STREQ("y", a.styleNames[1]);
  // Compares the pointers: a shared name would be freed twice when both records go.
  EXPECT_NE(b.styleNames[1], a.styleNames[1]) << "the list is an own copy";
}

TEST(GallerySettingsTest, AssignmentOfAnEqualRecordChangesNothing) {
  GallerySettings a, b;
  std::strcpy(a.date, "kept");
  std::strcpy(b.date, "kept");
  // The panel takes no part in equality, so the records still count as equal and the assignment
  // skips even this field.
  b.optionsPanel = 1;
  a = b;
  EXPECT_STREQ("kept", a.date);
  EXPECT_EQ(0, a.optionsPanel) << "equal records are not copied";
}

// Zero is also the index of the first style, so the result alone does not tell a missing name from
// a match at the front.
TEST(GallerySettingsTest, StyleIndexOfFindsTheFirstEqualNameOrGivesZero) {
  GallerySettings s;
  EXPECT_EQ(0, s.StyleIndexOf("any"));
  EXPECT_EQ(1, s.noStyles) << "an empty list is noted";
  SetStyles(s, {"简单", "表格", "Table", "表格"});
  // Cleared so that the last check can show that failed lookups in a filled list do not set it.
  s.noStyles = 0;
  // The name stands at indexes 1 and 3; the first one wins.
  EXPECT_EQ(1, s.StyleIndexOf("表格"));
  EXPECT_EQ(2, s.StyleIndexOf("Table"));
  EXPECT_EQ(0, s.StyleIndexOf("table")) << "case counts";
  EXPECT_EQ(0, s.StyleIndexOf("missing"));
  EXPECT_EQ(0, s.StyleIndexOf(""));
  EXPECT_EQ(0, s.StyleIndexOf(nullptr));
  EXPECT_EQ(0, s.noStyles);
}

TEST(GallerySettingsTest, DefaultsMatchTheDocumentedRecord) {
  GallerySettings s;
  EXPECT_EQ(1, s.thumbnailSizeChoice);
  EXPECT_EQ(75, s.thumbnailDimension);
  EXPECT_EQ(350, s.resizeDimension);
  EXPECT_EQ(5, s.jpegQuality);
  EXPECT_EQ(4, s.columns);
  EXPECT_EQ(3, s.rows);
  EXPECT_EQ(4, s.bannerFontSize) << "HTML size 3";
  EXPECT_EQ(1, s.destinationKind);
  EXPECT_EQ(204, s.colors[kVisitedLinkColor].red);
  EXPECT_EQ(153, s.colors[kVisitedLinkColor].blue);
  EXPECT_EQ(nullptr, s.styleNames);
}

TEST(GallerySettingsTest, CopyTextCutsToTheBufferKeepingTheNul) {
  // Room for three characters and the NUL. No size is passed, so it comes from the array type.
  char small[4];
  CopyText(small, "abcdef");
  EXPECT_STREQ("abc", small);
  CopyText(small, nullptr);
  EXPECT_STREQ("", small);
}

}  // namespace
