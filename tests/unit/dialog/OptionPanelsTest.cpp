// The option panels: presets and typed values, numbers typed keystroke by keystroke and the
// limits applied when the edit ends, the resize check box, the banner texts and the colour boxes.
#include <string>

#include "DialogFixture.h"
#include "dialog/MainDialog.h"

namespace dialog_test {
namespace {

using host::ui::DrawOp;
using host::ui::HeadlessDriver;
using host::ui::Key;

constexpr int32_t kCancel = 2;
// The popup's entry selects the visible panel: 0 shows the items numbered 2xx, 1 the 3xx, 2 the
// 4xx and 3 the 5xx. A test chooses the panel before it uses an item there; those that type into
// 202 at once rely on the dialog opening on panel 0.
constexpr int32_t kOptionsPopup = 6;

using OptionPanelsTest = DialogTest;

// The popup and the field drive each other. Entries 0, 1 and 2 stand for 250, 350 and 450, and a
// typed number selects its entry only on an exact match; anything else selects the custom entry 3.
TEST_F(OptionPanelsTest, ImageSizePresetAndTypedSizeFollowEachOther) {
  RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 1);
    user.Choose(305, 2);
    EXPECT_EQ("450", user.Text(306));
    EXPECT_EQ(450, Settings().resizeDimension);
    user.Type(306, "451");
    EXPECT_EQ(3, user.SelectedIndex(305)) << "451 is a custom size";
    EXPECT_EQ(451, Settings().resizeDimension);
    user.Type(306, "250");
    EXPECT_EQ(0, user.SelectedIndex(305));
    // The custom entry has no number to write, so the field keeps 250 although that is also the
    // value of entry 0.
    user.Choose(305, 3);
    EXPECT_EQ("250", user.Text(306)) << "the custom entry keeps the field";
    user.Type(306, "450");
    EXPECT_EQ(2, user.SelectedIndex(305));
    user.Click(kCancel);
  });
}

// Three controls show one value. Choosing a preset writes a fixed number, while a typed or slid
// number selects the entry whose range holds it: 5 to 7 is entry 1, 8 and 9 entry 2, 10 to 12
// entry 3.
TEST_F(OptionPanelsTest, QualityPresetFieldAndSliderFollowEachOther) {
  RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 1);
    user.Choose(309, 2);
    EXPECT_EQ("8", user.Text(310));
    EXPECT_EQ(8, user.At(313).value);
    EXPECT_EQ(8, Settings().jpegQuality);
    // Entry 2 writes 8 but also covers 9. If updating the popup were treated as a choice, it would
    // write 8 back over the slid 9.
    user.Slide(313, 9);
    EXPECT_EQ(2, user.SelectedIndex(309)) << "9 is still high";
    EXPECT_EQ("9", user.Text(310));
    EXPECT_EQ(9, Settings().jpegQuality);
    user.Press(Key::Of(Key::kRight));  // the slider has the focus: the arrows move it
    EXPECT_EQ(10, Settings().jpegQuality);
    EXPECT_EQ("10", user.Text(310));
    EXPECT_EQ(3, user.SelectedIndex(309));
    // End goes to 12 and one more Right must not count. The Left that follows gives 11; a value
    // that had secretly moved on to 13 would give 12.
    user.Press(Key::Of(Key::kEnd));
    user.Press(Key::Of(Key::kRight));
    EXPECT_EQ(12, user.At(313).value) << "kept at its end";
    user.Press(Key::Of(Key::kLeft));
    EXPECT_EQ(11, Settings().jpegQuality);
    user.Type(310, "4");
    EXPECT_EQ(0, user.SelectedIndex(309)) << "4 is low, although the low preset writes 3";
    EXPECT_EQ(4, user.At(313).value);
    EXPECT_EQ(4, Settings().jpegQuality);
    // Entry 0 is already selected because of the typed 4. Choosing it again must still write its
    // preset, so the quality changes from 4 to 3.
    user.Choose(309, 0);
    EXPECT_EQ(3, Settings().jpegQuality);
    user.Click(kCancel);
  });
}

TEST_F(OptionPanelsTest, ThumbnailSizePresetAndTypedSizeFollowEachOther) {
  RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 2);
    user.Choose(409, 0);
    EXPECT_EQ("50", user.Text(410));
    EXPECT_EQ(50, Settings().thumbnailDimension);
    EXPECT_EQ(0, Settings().thumbnailSizeChoice);
    user.Type(410, "100");
    EXPECT_EQ(2, user.SelectedIndex(409));
    // 120 matches no preset, so the popup moves to the custom entry while the typed number is
    // stored unchanged.
    user.Type(410, "120");
    EXPECT_EQ(3, user.SelectedIndex(409));
    EXPECT_EQ(120, Settings().thumbnailDimension);
    user.Click(kCancel);
  });
}

struct TypedNumber {
  int32_t panel;
  int32_t item;
  const char* typed;
  // A pointer to member lets a single loop check a different field of the record in each row.
  int32_t GallerySettings::*field;
  int32_t whileTyping;  // stored as parsed, keystroke by keystroke
  int32_t afterEdit;    // once the edit ends: within the limits
  const char* shown;    // the field's text after the edit
};
const TypedNumber kTypedNumbers[] = {
    {2, 413, "12abc", &GallerySettings::columns, 12, 12, "12"},
    {2, 415, "abc", &GallerySettings::rows, 0, 1, "1"},
    {2, 413, "250", &GallerySettings::columns, 250, 100, "100"},
    {2, 417, " -5", &GallerySettings::thumbnailBorder, -5, 0, "0"},
    {1, 302, "7px", &GallerySettings::imageBorder, 7, 7, "7"},
    {1, 306, "0", &GallerySettings::resizeDimension, 0, 1, "1"},
    // As far as the command goes: its galleries' 1600 is kept.
    {1, 306, "1600", &GallerySettings::resizeDimension, 1600, 1600, "1600"},
    {1, 306, "4500", &GallerySettings::resizeDimension, 4500, 4000, "4000"},
    {1, 310, "99", &GallerySettings::jpegQuality, 99, 12, "12"},
};

TEST_F(OptionPanelsTest, TypedNumbersAreStoredThenKeptWithinTheLimits) {
  for (const TypedNumber& c : kTypedNumbers) {
    SCOPED_TRACE(std::to_string(c.item) + " <- \"" + c.typed + "\"");
    RunDialog([&](HeadlessDriver& user) {
      user.Choose(kOptionsPopup, c.panel);
      ASSERT_TRUE(user.Type(c.item, c.typed));
      EXPECT_EQ(c.whileTyping, Settings().*c.field);
      // Tab takes the focus away and so ends the edit. Until then the record holds the raw number,
      // because limiting at each keystroke would disturb a number that is only half typed.
      user.Press(Key::Of(Key::kTab));
      EXPECT_EQ(c.afterEdit, Settings().*c.field);
      EXPECT_EQ(c.shown, user.Text(c.item));
      user.Click(kCancel);
    });
  }
}

TEST_F(OptionPanelsTest, OkNeverClosesOverANumberOutsideItsLimits) {
  SetFolders(testHost.Temp().Ansi() + "photos/", testHost.Temp().Ansi() + "gallery/");
  Settings().rows = 0;                // as an old action may hold it
  Settings().resizeDimension = 1600;  // as the command's galleries have it
  int32_t result = RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 2);
    user.Type(413, "0");
    user.Click(1);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(1, Settings().columns);
  EXPECT_EQ(1, Settings().rows);
  EXPECT_EQ(1600, Settings().resizeDimension);
}

TEST_F(OptionPanelsTest, ResizeCheckBoxDisablesTheSizeAndQualityControls) {
  // The check box 304 and the border field 302 are left out: the first must stay usable to switch
  // resizing on again, and the border does not depend on resizing.
  const int32_t kResizeControls[] = {305, 306, 307, 308, 309, 310, 311, 312, 313};
  RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 1);
    // A size is typed first so that there is a known value to find again: disabling the controls
    // must not clear what the record holds.
    user.Type(306, "400");
    user.Click(304);
    EXPECT_EQ(0, Settings().resizeImages);
    for (int32_t id : kResizeControls) EXPECT_FALSE(user.IsEnabled(id)) << id;
    EXPECT_TRUE(user.IsEnabled(302));
    EXPECT_FALSE(user.Type(310, "9")) << "a disabled field takes no typing";
    EXPECT_EQ(400, Settings().resizeDimension);
    EXPECT_EQ(5, Settings().jpegQuality);
    user.Click(304);
    for (int32_t id : kResizeControls) EXPECT_TRUE(user.IsEnabled(id)) << id;
    user.Click(kCancel);
  });
}

TEST_F(OptionPanelsTest, CaptionCheckBoxesAreIndependent) {
  RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 2);
    // The record starts with the file name caption on and the file information off. Item 403
    // switches on only the second, and item 402 then switches off only the first.
    user.Click(403);
    EXPECT_EQ(1, Settings().filenameCaption);
    EXPECT_EQ(1, Settings().fileInfoCaption);
    user.Click(402);
    EXPECT_EQ(0, Settings().filenameCaption);
    EXPECT_EQ(1, Settings().fileInfoCaption);
    user.Click(kCancel);
  });
}

TEST_F(OptionPanelsTest, BannerTextsAreStoredAsTyped) {
  // 300 bytes are more than the field can hold, so the test reaches the cut and not just an
  // ordinary copy.
  const std::string longName(300, 'a');
  RunDialog([&](HeadlessDriver& user) {
    user.Type(202, longName);
    user.Type(204, Ansi("张三"));
    // A popup choice is stored twice, as position and as text. For item 210 entry 0 gives the
    // position 0 and the text "7", so the position must not be read as a size.
    user.Choose(208, 3);
    user.Choose(210, 0);
    user.Click(kCancel);
  });
  EXPECT_EQ(std::string(255, 'a'), Settings().siteName) << "cut to 255 bytes and a NUL";
  EXPECT_EQ(Ansi("张三"), Settings().photographer);
  EXPECT_EQ(3, Settings().bannerFont);
  EXPECT_EQ("Times New Roman", std::string(Settings().bannerFontText));
  EXPECT_EQ(0, Settings().bannerFontSize);
  EXPECT_EQ("7", std::string(Settings().bannerFontSizeText));
}

// Moves each edge inwards by the given amount: {0, 0, 20, 10} by 2 gives {2, 2, 18, 8}.
LmRect Inset(LmRect r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

TEST_F(OptionPanelsTest, PickedColourIsStoredAndDrawnInSixteenBits) {
  // The picker answers with 8 bits per channel and drawing takes 16. The value is multiplied by
  // 257, so 255 becomes 65535 and full red stays full.
  driver.colorAnswers.push_back(host::Rgb8{255, 0, 0});
  std::vector<DrawOp> ops;
  LmRect bounds{};
  RunDialog([&](HeadlessDriver& user) {
    EXPECT_TRUE(user.Draw(502).empty()) << "a hidden box draws nothing";
    user.Choose(kOptionsPopup, 3);
    user.Click(502);
    bounds = user.Bounds(user.At(502));
    ops = user.Draw(502);
    user.Click(kCancel);
  });
  const GalleryColor& background = Settings().colors[kBackgroundColor];
  EXPECT_EQ(255, background.red);
  EXPECT_EQ(0, background.green);
  EXPECT_EQ(0, background.blue);
  EXPECT_EQ(std::vector<std::string>{String(17029)}, driver.colorPrompts);

  const LmRect r = bounds;
  struct Want {
    DrawOp::Kind kind;
    LmRect rect;
    uint16_t red, green, blue;
  };
  // The order matters because later operations paint over earlier ones. Grey lines run along the
  // top and left and white ones along the bottom and right, ending at right - 1 and bottom - 1,
  // the last pixels inside the rectangle. Then come a black frame one pixel in, a white fill two
  // pixels in and the colour three pixels in, which leaves a white ring one pixel wide.
  const Want wanted[] = {
      {DrawOp::kLine, {r.left, r.top, r.right - 1, r.top}, 0xA0A0, 0xA0A0, 0xA0A0},
      {DrawOp::kLine, {r.left, r.top, r.left, r.bottom - 1}, 0xA0A0, 0xA0A0, 0xA0A0},
      {DrawOp::kLine, {r.right - 1, r.top, r.right - 1, r.bottom - 1}, 0xFFFF, 0xFFFF, 0xFFFF},
      {DrawOp::kLine, {r.left, r.bottom - 1, r.right - 1, r.bottom - 1}, 0xFFFF, 0xFFFF, 0xFFFF},
      {DrawOp::kFrame, Inset(r, 1), 0, 0, 0},
      {DrawOp::kFill, Inset(r, 2), 0xFFFF, 0xFFFF, 0xFFFF},
      {DrawOp::kFill, Inset(r, 3), 65535, 0, 0},
  };
  // The default draw and the clear come first; then exactly the box.
  ASSERT_GE(ops.size(), std::size(wanted) + 1);
  // Counting from the end makes the check independent of how many operations the default draw
  // adds. The size check before it keeps this unsigned subtraction, and the first - 1 below, from
  // wrapping round.
  const size_t first = ops.size() - std::size(wanted);
  EXPECT_EQ(DrawOp::kClear, ops[first - 1].kind);
  for (size_t i = 0; i < std::size(wanted); ++i) {
    const DrawOp& op = ops[first + i];
    const Want& w = wanted[i];
    SCOPED_TRACE("operation " + std::to_string(i));
    EXPECT_EQ(w.kind, op.kind);
    EXPECT_EQ(w.rect.left, op.rect.left);
    EXPECT_EQ(w.rect.top, op.rect.top);
    EXPECT_EQ(w.rect.right, op.rect.right);
    EXPECT_EQ(w.rect.bottom, op.rect.bottom);
    EXPECT_EQ(w.red, op.red);
    EXPECT_EQ(w.green, op.green);
    EXPECT_EQ(w.blue, op.blue);
  }
}

TEST_F(OptionPanelsTest, ColourBoxesAreReachedAndPickedWithTheKeyboard) {
  driver.colorAnswers.push_back(host::Rgb8{0, 128, 0});
  std::vector<int32_t> boxes;
  RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 3);
    // Twelve steps are enough to pass the six boxes but not to come round to 502 a second time,
    // which would add it to the list again.
    for (int i = 0; i < 12; ++i) {
      user.Press(Key::Of(Key::kTab));
      const host::ui::Item* focus = user.Open().focus;
      if (focus != nullptr && focus->kind == host::ui::ControlKind::kFrame) {
        boxes.push_back(focus->id);
      }
      // Space is pressed on 510 only, since a single answer is queued. The prompt recorded must
      // therefore be the one for this box, and the colour must land in the banner entry alone.
      if (focus != nullptr && focus->id == 510) user.Press(Key::Of(Key::kSpace));
    }
    user.Click(kCancel);
  });
  EXPECT_EQ((std::vector<int32_t>{502, 510, 505, 511, 506, 512}), boxes) << "in template order";
  EXPECT_EQ(std::vector<std::string>{String(17029)}, driver.colorPrompts);
  const GalleryColor& banner = Settings().colors[kBannerColor];
  EXPECT_EQ(0, banner.red);
  EXPECT_EQ(128, banner.green);
  EXPECT_EQ(0, banner.blue);
}

TEST_F(OptionPanelsTest, CancelledPickerKeepsTheColour) {
  std::vector<DrawOp> ops;
  RunDialog([&](HeadlessDriver& user) {
    user.Choose(kOptionsPopup, 3);
    user.Click(512);  // no answer queued: the user cancels
    ops = user.Draw(512);
    user.Click(kCancel);
  });
  const GalleryColor& visited = Settings().colors[kVisitedLinkColor];
  EXPECT_EQ(204, visited.red);
  EXPECT_EQ(204, visited.green);
  EXPECT_EQ(153, visited.blue);
  ASSERT_FALSE(ops.empty());
  // The last operation is the fill with the stored colour: 204 * 257 is 52428 and 153 * 257 is
  // 39321.
  EXPECT_EQ(204 * 257, ops.back().red);
  EXPECT_EQ(153 * 257, ops.back().blue);
}

TEST(OptionPresetsTest, ChoiceForValue) {
  struct Case {
    int32_t value, quality, imageSize, thumbnailSize;
  };
  // The values sit on both sides of each quality boundary, such as 4 and 5 or 9 and 10. Outside 0
  // to 12 the quality falls back to entry 0, so 13 gives 0 although 12 gives 3. Sizes have no
  // ranges: 450 is entry 2 and 451 is already custom.
  const Case cases[] = {
      {-1, 0, 3, 3},  {0, 0, 3, 3},   {4, 0, 3, 3},   {5, 1, 3, 3},   {7, 1, 3, 3},  {8, 2, 3, 3},
      {9, 2, 3, 3},   {10, 3, 3, 3},  {12, 3, 3, 3},  {13, 0, 3, 3},  {50, 0, 3, 0}, {75, 0, 3, 1},
      {100, 0, 3, 2}, {250, 0, 0, 3}, {350, 0, 1, 3}, {450, 0, 2, 3}, {451, 0, 3, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.quality, QualityChoiceFor(c.value)) << c.value;
    EXPECT_EQ(c.imageSize, ImageSizeChoiceFor(c.value)) << c.value;
    EXPECT_EQ(c.thumbnailSize, ThumbnailSizeChoiceFor(c.value)) << c.value;
  }
}

TEST(ParseDecimalTest, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Leading spaces and one sign are accepted, and reading stops at the first character that is not
  // a digit, so "4 5" gives 4. Without digits the result is 0, even after a sign. Numbers too
  // large for 32 bits stop at the nearest limit instead of wrapping.
  const Case cases[] = {{"12abc", 12},
                        {"abc", 0},
                        {"", 0},
                        {"  -7", -7},
                        {"+3", 3},
                        {"4 5", 4},
                        {"-", 0},
                        {"99999999999", INT32_MAX},
                        {"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(c.value, ParseDecimal(c.text)) << c.text;
}

}  // namespace
}  // namespace dialog_test
