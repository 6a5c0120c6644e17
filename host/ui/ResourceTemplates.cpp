/*
 * Turns parsed DIALOG and MENU resources into the specs the dialog manager builds from.
 * ToDialogSpec copies the dialog's own data and sends each control through ToControl, which picks
 * a kind by class and then reads the style bits that matter for that class. ToMenuEntries does the
 * simpler job for menus. Nothing is kept between calls.
 */
#include "ui/ResourceTemplates.h"

namespace host::ui {
namespace {

constexpr uint32_t kNoId = 0xFFFF;

// The low four bits hold the button's type, the rest are separate flags: 0x50010003 gives 3, a
// check box. Types not listed, such as 0x4, become kOther.
ControlKind ButtonKind(uint32_t style) {
  switch (style & 0xF) {
    case 0x0:
      return ControlKind::kPushButton;
    case 0x1:
      return ControlKind::kDefaultButton;
    case 0x2:
    case 0x3:
    case 0x5:
    case 0x6:
      return ControlKind::kCheckBox;
    case 0x7:
      return ControlKind::kGroupBox;
    default:
      return ControlKind::kOther;
  }
}

TextAlign StaticAlign(uint32_t style) {
  switch (style & 0x1F) {
    case 0x1:
      return TextAlign::kCenter;
    case 0x2:
      return TextAlign::kRight;
    default:
      return TextAlign::kLeft;
  }
}

ControlSpec ToControl(const DialogControl& control) {
  ControlSpec layout;
  // Ids above 0x7FFF become -1, so those kept fit the int16_t that ItemGetId returns: 32767 stays,
  // 32768 does not.
  layout.id = control.id == kNoId || control.id > 0x7FFF ? -1 : static_cast<int32_t>(control.id);
  layout.text = control.text;
  layout.rect = {control.x, control.y, control.width, control.height};
  layout.isVisible = (control.style & kStyleVisible) != 0;
  layout.isEnabled = (control.style & kStyleDisabled) == 0;
  // A class may be given as an atom or by name, so both are tried. If no branch matches, kind
  // keeps its default, kOther.
  if (control.classAtom == kClassButton || control.IsClass("BUTTON")) {
    layout.kind = ButtonKind(control.style);
    layout.isTextOnLeft =
        layout.kind == ControlKind::kCheckBox && (control.style & kButtonLeftText) != 0;
  } else if (control.classAtom == kClassStatic || control.IsClass("STATIC")) {
    bool isBitmap = (control.style & 0x1F) == 0xE;
    layout.kind = isBitmap ? ControlKind::kPicture : ControlKind::kStaticText;
    // Without a resource number pictureId stays 0.
    if (isBitmap && control.textResource) layout.pictureId = *control.textResource;
    layout.align = StaticAlign(control.style);
    layout.hasPrefix = (control.style & kStaticNoPrefix) == 0;
  } else if (control.classAtom == kClassEdit || control.IsClass("EDIT")) {
    layout.kind = ControlKind::kEdit;
  } else if (control.classAtom == kClassComboBox || control.IsClass("COMBOBOX")) {
    layout.kind = ControlKind::kPopup;
  } else if (control.IsClass("NUI Slider Type")) {
    layout.kind = ControlKind::kSlider;
  } else if (control.IsClass("NUI Frame Type")) {
    layout.kind = ControlKind::kFrame;
  }
  return layout;
}

}  // namespace

DialogSpec ToDialogSpec(const DialogTemplate& dialog, int32_t templateId) {
  DialogSpec layout;
  layout.id = templateId;
  layout.title = dialog.title;
  // Otherwise DialogFont's default face and size remain.
  if (dialog.hasFont) layout.font = DialogFont{dialog.typeface, dialog.pointSize};
  layout.width = dialog.width;
  layout.height = dialog.height;
  layout.isVisible = (dialog.style & kStyleVisible) != 0;
  // kStyleCaption is two bits and both must be set: 0x00800000 alone gives no title bar.
  layout.hasTitleBar = (dialog.style & kStyleCaption) == kStyleCaption;
  for (const DialogControl& control : dialog.controls)
    layout.controls.push_back(ToControl(control));
  return layout;
}

std::vector<MenuEntrySpec> ToMenuEntries(const MenuResource& menu) {
  std::vector<MenuEntrySpec> entries;
  for (const MenuItem& item : menu.Entries()) {
    // Skipped separators take no index, so in "Open, separator, Exit" the last entry is at 1.
    if (item.isSeparator) continue;
    entries.push_back({static_cast<int32_t>(item.id), item.text});
  }
  return entries;
}

}  // namespace host::ui
