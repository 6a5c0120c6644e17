// What the dialog manager builds dialogs from: a dialog template and its controls as kinds of
// item, and the entries of a menu. Built from the module's DIALOG and MENU resources
// (ui/ResourceTemplates.h) or by hand in tests. Texts are ANSI bytes.
#ifndef VITRINE_HOST_UI_TEMPLATES_H
#define VITRINE_HOST_UI_TEMPLATES_H

#include <cstdint>
#include <string>
#include <vector>

namespace host::ui {

enum class ControlKind {
  kPushButton,
  kDefaultButton,
  kCheckBox,
  kGroupBox,
  kStaticText,
  kPicture,  // a static showing a bitmap resource
  kEdit,
  kPopup,   // a drop-down list
  kSlider,  // class "NUI Slider Type"
  kFrame,   // class "NUI Frame Type": a box the module draws
  kGroup,   // an item group made from a template
  kOther
};

enum class TextAlign { kLeft, kCenter, kRight };

// A rectangle in dialog units.
struct DialogUnits {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct DialogFont {
  std::string name = "MS Sans Serif";
  int32_t pointSize = 8;
};

struct ControlSpec {
  ControlKind kind = ControlKind::kOther;
  int32_t id = -1;  // -1 (65535 in a template): no id of its own
  std::string text;
  int32_t pictureId = 0;  // kPicture: the bitmap resource
  DialogUnits rect;
  TextAlign align = TextAlign::kLeft;
  bool hasPrefix = true;      // '&' marks a mnemonic
  bool isTextOnLeft = false;  // a check box whose text stands left of its box
  bool isVisible = true;
  bool isEnabled = true;
};

struct DialogSpec {
  int32_t id = 0;
  std::string title;
  DialogFont font;
  int32_t width = 0;
  int32_t height = 0;
  bool isVisible = true;
  bool hasTitleBar = true;
  std::vector<ControlSpec> controls;
};

struct MenuEntrySpec {
  int32_t id = 0;
  std::string text;
};

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_TEMPLATES_H
