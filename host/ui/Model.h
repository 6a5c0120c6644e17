// The dialog manager's model: dialogs, items, lists, entries, notifiers, trackers and drawers, the
// objects behind the NUI handles of sdk/LmDialogSuites.h. A dialog is built from templates
// (ui/Templates.h); the module changes it through the NUI suites, the user through UserInput
// (ui/UserInput.h), and a front end (the FLTK view or the headless driver) shows it. The module's
// callbacks run from inside these objects, so every operation may re-enter the model; none keeps
// iterators across a callback. Texts are ANSI bytes, as the module sees them. Not thread-safe.
#ifndef VITRINE_HOST_UI_MODEL_H
#define VITRINE_HOST_UI_MODEL_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/LmDialogSuites.h"
#include "ui/Templates.h"

namespace host::ui {

class DialogManager;

// Which events reach an item's track callback (the item's event mask) and the dialog's (its
// option flags). Events outside the mask go to the default track.
inline constexpr uint32_t kMaskMouseButton = 0x00000004;  // codes 2 and -2
inline constexpr uint32_t kMaskModifier = 0x00000080;     // codes 7 and -7
inline constexpr uint32_t kMaskEnterLeave = 0x00000800;   // codes 11 and -11
inline constexpr uint32_t kMaskKeystroke = 0x00001000;    // code -15
inline constexpr uint32_t kMaskMouseMove = 0x00020000;    // code -1
inline constexpr uint32_t kOptionTrackModifier = 0x00000080;
inline constexpr uint32_t kOptionTrackKeystrokes = 0x00800000;
inline constexpr uint32_t kOptionTrackMouse = 0x80000000;

// Item style flags the view honours.
inline constexpr uint32_t kStyleSelectOnFocus = 0x2;  // focusing the field selects its text
inline constexpr uint32_t kStyleShortenPath = 0x8;    // a long text loses its middle, not its end

// Font numbers: 0 the dialog's font, 1 bold, 2 small.
inline constexpr int32_t kFontDialog = 0;
inline constexpr int32_t kFontBold = 1;
inline constexpr int32_t kFontSmall = 2;

// Dialogs, items, lists and entries register themselves while they exist, so that the suites can
// refuse a handle the module kept after its dialog closed instead of touching freed memory.
class LiveObject {
 public:
  static bool IsLive(const LiveObject* object);

 protected:
  LiveObject();
  LiveObject(const LiveObject&);
  LiveObject& operator=(const LiveObject&) = default;
  ~LiveObject();
};

// The handle itself when it names a live object, else null.
template <class T>
T* Live(T* handle) {
  return handle != nullptr && LiveObject::IsLive(handle) ? handle : nullptr;
}

// The mask bit of an event code (0 for codes no mask names).
uint32_t MaskBitFor(int32_t eventCode);

// One keystroke. text holds the typed characters (ANSI) for kText. kEditCommand is another key
// that a front end's own entry field knows (copy, cut, paste, undo): only that field applies it.
struct Key {
  enum Kind {
    kText,
    kBackspace,
    kDelete,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kSelectAll,
    kReturn,
    kEscape,
    kTab,
    kBackTab,  // Shift+Tab: the focus moves back
    kUp,
    kDown,
    kSpace,
    kEditCommand
  };
  Kind kind = kText;
  std::string text;

  static Key Text(std::string text) { return Key{kText, std::move(text)}; }
  static Key Of(Kind kind) { return Key{kind, {}}; }
};

}  // namespace host::ui

// ---- The objects behind the handles ------------------------------------------------------------

struct LmNuiEntryRec : host::ui::LiveObject {
  LmNuiListRec* list = nullptr;
  int32_t id = 0;
  std::string text;
};

struct LmNuiListRec : host::ui::LiveObject {
  LmNuiItemRec* owner = nullptr;
  std::vector<std::unique_ptr<LmNuiEntryRec>> entries;
  LmNuiEntryRec* selected = nullptr;

  int32_t IndexOf(const LmNuiEntryRec* entry) const;  // -1 when not in the list
  LmNuiEntryRec* At(int32_t index) const;             // null outside the list
  int32_t SelectedIndex() const { return IndexOf(selected); }
  // Inserts an empty entry at index (appended when index is negative or past the end).
  LmNuiEntryRec* Insert(int32_t index);
  void Clear();
};

struct LmNuiNotifierRec {
  LmNuiItemRec* item = nullptr;  // null for a notification of the dialog itself
  std::string type;
};

struct LmNuiTrackerRec {
  int32_t code = 0;
  bool isModifierHeld = false;
  LmNuiItemRec* item = nullptr;  // the item the event is aimed at, or null
  host::ui::Key key;             // for keystrokes
};

// Drawing surface handed to draw callbacks, in the front end's pixels.
struct LmNuiDrawerRec {
  virtual ~LmNuiDrawerRec() = default;
  virtual LmRect Bounds() const = 0;
  virtual void SetStandardColor(int32_t index) = 0;
  virtual void SetRgbColor(uint16_t red, uint16_t green, uint16_t blue) = 0;
  virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void FrameRect(const LmRect& rect) = 0;
  virtual void FillRect(const LmRect& rect) = 0;
  virtual void ClearRect(const LmRect& rect) = 0;
};

struct LmNuiItemRec : host::ui::LiveObject {
  using Kind = host::ui::ControlKind;

  LmNuiDialogRec* dialog = nullptr;
  LmNuiItemRec* group = nullptr;        // the item group it belongs to, or null
  std::vector<LmNuiItemRec*> children;  // for a group: its items in template order
  Kind kind = Kind::kOther;
  int16_t id = -1;  // -1: no id of its own (not found by GetItem)
  host::ui::DialogUnits rect;
  host::ui::TextAlign align = host::ui::TextAlign::kLeft;
  bool hasPrefix = true;      // '&' marks the mnemonic
  bool isTextOnLeft = false;  // check boxes: the text stands left of the box

  std::string text;
  bool isShown = true;
  bool isEnabled = true;
  uint32_t eventMask = 0;
  uint32_t styleFlags = 0;
  int32_t fontNumber = host::ui::kFontDialog;
  int32_t pictureId = 0;
  int32_t maxTextLength = -1;  // bytes; -1: no limit
  int32_t numberFormat = -1;   // -1: free text, 0: whole numbers
  int32_t value = 0;
  int32_t minimum = INT32_MIN;
  int32_t maximum = INT32_MAX;
  float sliderStep = 1.0f;
  bool boolean = false;
  std::unique_ptr<LmNuiListRec> list;  // popups

  LmNuiItemDrawProc drawProc = nullptr;
  LmNuiItemTrackProc trackProc = nullptr;
  LmNuiItemNotifyProc notifyProc = nullptr;

  // Text editing: caret and selection anchor (bytes), and the text when the field got focus.
  size_t caret = 0;
  size_t anchor = 0;
  std::string textAtFocus;

  int markCount = 0;    // MarkForRedraw calls
  int redrawCount = 0;  // RedrawNow calls

  // Shown itself and inside shown groups.
  bool IsVisible() const;
  bool IsFocusable() const;
  bool IsNumeric() const { return kind == Kind::kEdit && numberFormat == 0; }
  bool HasLimits() const { return minimum != INT32_MIN || maximum != INT32_MAX; }
  // Sets the text, cut to fit maxTextLength at a character boundary, caret at its end.
  void SetText(const std::string& newText);
  // The integer as the item shows it: edits and statics show it as text, sliders clamp it.
  void SetInteger(int32_t newValue);
};

struct LmNuiDialogRec : host::ui::LiveObject {
  host::ui::DialogManager* manager = nullptr;
  LmPluginRef plugin = nullptr;
  int32_t templateId = 0;
  int32_t style = 0;
  std::string title;
  host::ui::DialogFont font;
  int32_t width = 0;  // dialog units
  int32_t height = 0;

  void* userData = nullptr;
  LmNuiDialogNotifyProc notifyProc = nullptr;
  LmNuiDialogTrackProc trackProc = nullptr;
  uint32_t optionFlags = 0;

  std::vector<std::unique_ptr<LmNuiItemRec>> items;  // in creation order, groups included
  std::map<int32_t, LmNuiItemRec*> byId;             // the first item of each id
  LmNuiItemRec* focus = nullptr;
  bool isModifierHeld = false;
  bool isClosed = false;
  int32_t result = 0;
  int markCount = 0;
  int redrawCount = 0;

  LmNuiItemRec* Find(int32_t id) const;
  // Adds the controls of layout at origin; ids become idBase + control id (controls without an
  // id stay without one). Gives the group item, which owns them, when asGroup is set.
  LmNuiItemRec* AddControls(const host::ui::DialogSpec& layout, int32_t idBase, bool asGroup,
                            int32_t groupId);
  void Close(int32_t closingId);
};

namespace host::ui {
using Dialog = LmNuiDialogRec;
using Item = LmNuiItemRec;
using List = LmNuiListRec;
using Entry = LmNuiEntryRec;
using Notifier = LmNuiNotifierRec;
using Tracker = LmNuiTrackerRec;
using Drawer = LmNuiDrawerRec;

// Copies text into buffer of size bytes: at most size - 1 bytes, cut at a character boundary of
// the ANSI code page, and a NUL. Nothing for a null buffer or size 0.
void CopyOut(const std::string& text, char* buffer, uint32_t size);
// The length in bytes of the character of text at byte at (1, 2 or 4; 0 at the end).
size_t CharLengthAt(const std::string& text, size_t at);
// The longest prefix of text of at most limit bytes that ends at a character boundary.
size_t CharBoundaryAtMost(const std::string& text, size_t limit);
// The decimal number at the start of text: optional blanks and sign, then digits up to the first
// other character; false when there are no digits. Saturates at the 32-bit limits.
bool ParseLeadingInteger(const std::string& text, int32_t* value);
}  // namespace host::ui

#endif  // VITRINE_HOST_UI_MODEL_H
