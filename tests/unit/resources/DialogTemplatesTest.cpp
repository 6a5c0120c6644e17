// Every dialog template of the module, control by control: id, class, text, position and style,
// checked against the layout tables of the settings dialog, its panels and the About box.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuiltResources.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

// Control styles, spelled out as numbers so that a wrong style macro shows up.
constexpr uint32_t kDefaultButton = 0x50010001;  // child, visible, tab stop, default push button
// The high digits are shared window bits: 0x40000000 child, 0x10000000 visible, 0x00010000 tab
// stop. The low digits depend on the control class, and 0 is an ordinary push button.
constexpr uint32_t kButton = 0x50010000;
constexpr uint32_t kCheckBox = 0x50010003;
// The check box value 3 plus 0x20, which puts the text to the left of the box.
constexpr uint32_t kCheckBoxLeftText = 0x50010023;
// Group boxes and static texts lack the 0x00010000 bit, so the Tab key passes over them.
constexpr uint32_t kGroupBox = 0x50000007;
constexpr uint32_t kLabel = 0x50000000;
constexpr uint32_t kLabelRight = 0x50000002;
constexpr uint32_t kLabelCentered = 0x50000001;
constexpr uint32_t kPathText = 0x5000008C;  // no word wrap, no mnemonic prefix
constexpr uint32_t kPicture = 0x5000020E;   // bitmap, centred
// 0x00800000 is the border and 0x80 the horizontal scrolling; the tab stop bit is set too.
constexpr uint32_t kEntry = 0x50810080;     // border, scrolls horizontally
constexpr uint32_t kPopup = 0x50210003;     // drop-down list with a scroll bar
// Equal to kButton in value, but for the module's own control classes, where no class-specific low
// bits are set.
constexpr uint32_t kCustom = 0x50010000;

// One expected control. Positions and sizes are in dialog units, as the template stores them, not
// in pixels.
struct Control {
  uint32_t id;
  const char* className;
  // Null means that the layout test leaves the text unchecked, whereas "" demands an empty one.
  // The null entries, two folder paths and the picture, have tests of their own below.
  const char* text;
  int16_t x, y, width, height;
  uint32_t style;
};

// One expected dialog. Its controls are compared index by index, so a change of order in the
// resource fails even if each control is otherwise the same.
struct Template {
  uint16_t id;
  const char* title;
  int16_t width, height;
  // For example, 0x80C808C0 is a popup (0x80000000) with caption (0x00C00000) and system menu
  // (0x00080000), centred (0x800), with a modal frame (0x80) and its own font (0x40). The panels
  // use 0x40C00440 instead: child, caption, control (0x400) and font.
  uint32_t style;
  std::vector<Control> controls;  // in template order
};

const char kSlider[] = "NUI Slider Type";
const char kFrame[] = "NUI Frame Type";

// Template order need not follow the ids: in template 100, control 8 comes after 12. The id 65535
// is -1 in 16 bits, given to controls that are never looked up, and several controls of one
// template share it, so an id alone cannot identify a row. The ampersands in the texts mark the
// mnemonic letter and are part of what is compared.
const std::vector<Template> kTemplates = {
    {100,
     "Vitrine",
     352,
     245,
     0x80C808C0,
     {
         {1, "BUTTON", "好", 279, 9, 66, 14, kDefaultButton},
         {2, "BUTTON", "取消", 279, 26, 66, 14, kButton},
         {3, "STATIC", "样式(&T):", 19, 20, 30, 9, kLabelRight},
         {5, "COMBOBOX", "", 53, 18, 99, 37, kPopup},
         {6, "COMBOBOX", "", 53, 36, 99, 36, kPopup},
         {7, "BUTTON", "文件", 15, 162, 237, 67, kGroupBox},
         {10, "BUTTON", "源(&S)...", 24, 172, 50, 14, kButton},
         {11, "STATIC", nullptr, 78, 175, 168, 8, kPathText},
         {12, "BUTTON", "包含所有子目录(&C)", 24, 192, 177, 10, kCheckBox},
         {8, "BUTTON", "目的(&D)...", 24, 209, 50, 14, kButton},
         {9, "STATIC", nullptr, 78, 210, 168, 8, kPathText},
         {1132, "STATIC", nullptr, 266, 51, 82, 86, kPicture},
     }},
    {200,
     "横幅",
     347,
     245,
     0x40C00440,
     {
         {1, "STATIC", "网站名称(&N):", 40, 63, 42, 11, kLabelRight},
         {2, "EDIT", "", 85, 61, 157, 14, kEntry},
         {3, "STATIC", "摄影师(&P):", 29, 79, 53, 8, kLabelRight},
         {4, "EDIT", "", 85, 76, 157, 14, kEntry},
         {5, "STATIC", "日期(&A):", 40, 96, 42, 8, kLabelRight},
         {6, "EDIT", "", 85, 92, 157, 14, kEntry},
         {7, "STATIC", "字体(&F):", 49, 113, 33, 8, kLabelRight},
         {8, "COMBOBOX", "", 85, 110, 105, 47, kPopup},
         {9, "STATIC", "字体大小(&Z):", 39, 126, 43, 9, kLabelRight},
         {10, "COMBOBOX", "", 85, 125, 30, 53, kPopup},
     }},
    {300,
     "画廊图像",
     347,
     245,
     0x40C00440,
     {
         {1, "STATIC", "边界大小(&B):", 40, 65, 45, 8, kLabelRight},
         {2, "EDIT", "", 86, 63, 30, 14, kEntry},
         {3, "STATIC", "像素", 118, 66, 18, 8, kLabel},
         {4, "BUTTON", "调整图像(&R):", 30, 81, 55, 12, kCheckBoxLeftText},
         {5, "COMBOBOX", "", 86, 83, 70, 30, kPopup},
         {6, "EDIT", "", 162, 83, 30, 14, kEntry},
         {7, "STATIC", "像素", 195, 86, 18, 8, kLabel},
         {8, "STATIC", "JPEG 品质(&Q):", 35, 105, 50, 8, kLabelRight},
         {9, "COMBOBOX", "", 86, 103, 70, 30, kPopup},
         {10, "EDIT", "", 162, 102, 30, 14, kEntry},
         {11, "STATIC", "小文件", 89, 119, 37, 8, kLabel},
         {12, "STATIC", "大文件", 161, 119, 34, 8, kLabel},
         {13, kSlider, "Custom3", 83, 130, 112, 6, kCustom},
     }},
    {400,
     "画廊缩览图",
     347,
     245,
     0x40C00440,
     {
         {1, "STATIC", "题注:", 43, 63, 40, 8, kLabelRight},
         {2, "BUTTON", "使用文件名(&U)", 86, 62, 58, 11, kCheckBox},
         {3, "BUTTON", "使用文件简介题注(&P)", 161, 62, 81, 10, kCheckBox},
         {4, "STATIC", "字体(&F):", 33, 81, 50, 8, kLabelRight},
         {5, "COMBOBOX", "", 86, 76, 72, 30, kPopup},
         {6, "STATIC", "字体大小(&Z):", 165, 77, 45, 8, kLabelRight},
         {7, "COMBOBOX", "", 212, 76, 30, 30, kPopup},
         {8, "STATIC", "大小(&I):", 39, 95, 44, 8, kLabelRight},
         {9, "COMBOBOX", "", 86, 92, 72, 30, kPopup},
         {10, "EDIT", "", 161, 92, 30, 14, kEntry},
         {11, "STATIC", "像素", 195, 94, 18, 8, kLabel},
         {12, "STATIC", "列(&L):", 51, 110, 32, 8, kLabelRight},
         {13, "EDIT", "", 86, 108, 30, 14, kEntry},
         {14, "STATIC", "行(&R):", 131, 110, 27, 8, kLabelRight},
         {15, "EDIT", "", 161, 108, 30, 14, kEntry},
         {16, "STATIC", "边界大小(&B):", 36, 126, 45, 8, kLabelRight},
         {17, "EDIT", "", 86, 124, 30, 14, kEntry},
         {18, "STATIC", "像素", 119, 126, 18, 8, kLabel},
     }},
    {500,
     "自定",
     347,
     245,
     0x40C00440,
     {
         {1, "STATIC", "背景:", 41, 68, 44, 8, kLabelRight},
         {2, kFrame, "Custom1", 87, 65, 28, 14, kCustom},
         {7, "STATIC", "横幅:", 154, 68, 33, 8, kLabelRight},
         {10, kFrame, "Custom4", 189, 65, 28, 14, kCustom},
         {3, "STATIC", "文本:", 60, 96, 25, 8, kLabelRight},
         {5, kFrame, "Custom2", 87, 94, 28, 14, kCustom},
         {8, "STATIC", "现用链接:", 143, 96, 44, 8, kLabelRight},
         {11, kFrame, "Custom5", 189, 94, 28, 14, kCustom},
         {4, "STATIC", "链接:", 57, 117, 28, 8, kLabelRight},
         {6, kFrame, "Custom3", 87, 116, 28, 14, kCustom},
         {9, "STATIC", "已访问的链接:", 141, 117, 46, 8, kLabelRight},
         {12, kFrame, "Custom6", 189, 116, 28, 14, kCustom},
     }},
    {600,
     "组合框",
     352,
     245,
     0x40C00440,
     {
         {65535, "BUTTON", "选项:               ", 16, 37, 236, 115, kGroupBox},
         {65535, "BUTTON", "网站", 7, 7, 254, 231, kGroupBox},
     }},
    // The About box: no title bar (no caption bit), modal frame, centred texts.
    {16000,
     "",
     172,
     130,
     0x800008C0,
     {
         {65535, "STATIC", "Vitrine", 7, 7, 157, 8, kLabelCentered},
         {65535, "STATIC", "版本 6.0", 7, 17, 157, 8, kLabelCentered},
         {65535, "STATIC", "生成一个缩览图HTML页面，从", 7, 94, 157, 8, kLabelCentered},
         {65535, "STATIC", "目录中的图像。", 7, 108, 157, 8, kLabelCentered},
     }},
};

// Names the control in failure messages. A null text is replaced by "", because appending a null
// pointer to a string is undefined.
std::string Describe(const Template& t, const Control& c) {
  return "template " + std::to_string(t.id) + " control " + std::to_string(c.id) + " (" +
         (c.text ? c.text : "") + ")";
}

TEST(DialogTemplatesTest, EveryTemplateMatchesItsLayout) {
  for (const Template& t : kTemplates) {
    host::DialogTemplate d;
    host::ModuleStatus s = resources_test::Built().Dialog(t.id, &d);
    // Fatal, so a template that cannot be read ends the whole test, and those after it in the
    // table go unchecked.
    ASSERT_TRUE(s.IsOk()) << s.Message();
    EXPECT_EQ(d.titleUtf8, t.title) << "template " << t.id;
    EXPECT_EQ(d.width, t.width) << "template " << t.id;
    EXPECT_EQ(d.height, t.height) << "template " << t.id;
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    // The hex switch comes after the id, so the id prints in decimal and only the style in
    // hexadecimal, ready to compare with the constants above.
    EXPECT_EQ(d.style, t.style) << "template " << t.id << std::hex << " style " << d.style;
    // Agrees with the styles in the table, each of which has the font bit 0x40 set.
    EXPECT_TRUE(d.hasFont);
    EXPECT_EQ(d.typeface, "MS Sans Serif") << "template " << t.id;
    EXPECT_EQ(d.pointSize, 8) << "template " << t.id;
    EXPECT_EQ(d.charset, 0x86) << "template " << t.id << ": the Simplified Chinese character set";

    // Must be fatal: the loop runs over the expected count and indexes the controls read from the
    // resource with it.
    ASSERT_EQ(d.controls.size(), t.controls.size()) << "template " << t.id;
    for (size_t i = 0; i < t.controls.size(); ++i) {
      const Control& want = t.controls[i];
      const host::DialogControl& got = d.controls[i];
      const std::string where = Describe(t, want);
      EXPECT_EQ(got.id, want.id) << where;
      // Asks the control itself instead of comparing strings; the class name it holds is printed
      // on failure.
      EXPECT_TRUE(got.IsClass(want.className)) << where << ": class " << got.className;
      if (want.text) {
        EXPECT_EQ(got.textUtf8, want.text) << where;
      }
      EXPECT_EQ(got.x, want.x) << where;
      EXPECT_EQ(got.y, want.y) << where;
      EXPECT_EQ(got.width, want.width) << where;
      EXPECT_EQ(got.height, want.height) << where;
      EXPECT_EQ(got.style, want.style) << where << std::hex << ": style " << got.style;
    }
  }
}

TEST(DialogTemplatesTest, PictureShowsTheSimpleStylePreview) {
  host::DialogTemplate d;
  ASSERT_TRUE(resources_test::Built().Dialog(100, &d).IsOk());
  const host::DialogControl* picture = d.FindControl(1132);
  ASSERT_NE(picture, nullptr);
  // A control's title can be a resource number instead of a string. Here it is 122, the first of
  // the preview bitmaps, and so the text itself stays empty.
  EXPECT_EQ(picture->textResource, std::optional<uint16_t>(122));
  EXPECT_TRUE(picture->textUtf8.empty());
}

// The folder texts hold placeholder paths, which the dialog replaces when it opens.
TEST(DialogTemplatesTest, FolderTextsHoldPlaceholderPaths) {
  host::DialogTemplate d;
  ASSERT_TRUE(resources_test::Built().Dialog(100, &d).IsOk());
  // The two path controls of template 100, whose texts the table leaves null.
  for (uint32_t id : {11u, 9u}) {
    const host::DialogControl* c = d.FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    // Fatal, because front() and back() are undefined on an empty string.
    ASSERT_FALSE(c->textUtf8.empty()) << id;
    EXPECT_EQ(c->textUtf8.front(), '/') << id;
    EXPECT_EQ(c->textUtf8.back(), '/') << id << ": folder paths end with the separator";
  }
}

// The module sees template texts in its code page, as it sees its strings.
TEST(DialogTemplatesTest, TextsComeInTheAnsiCodePage) {
  // Set before the dialog is read and kept until the test ends, so that both the reading and the
  // checks run under code page 936.
  testing_support::ScopedCodePage chinese(936);
  host::DialogTemplate d;
  host::ModuleStatus s = resources_test::Built().Dialog(100, &d);
  ASSERT_TRUE(s.IsOk()) << s.Message();
  // The layout test compares textUtf8, while this one compares text, the same words in the code
  // page. Each Chinese character takes two bytes there: C8 A1 for the first and CF FB for the
  // second.
  EXPECT_EQ(d.FindControl(2)->text, "\xC8\xA1\xCF\xFB");  // 取消
  EXPECT_EQ(d.FindControl(1)->text, "\xBA\xC3");          // 好
  // ASCII characters stay single bytes, mnemonic mark included. The hex escape ends at the
  // parenthesis; a following hex digit would be taken into it.
  EXPECT_EQ(d.FindControl(10)->text, "\xD4\xB4(&S)...");  // 源(&S)...
}

}  // namespace
