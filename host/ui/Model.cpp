/*
 * Builds a dialog's items from a template, finds them, changes their text and numbers, and
 * supplies the byte-level text helpers this needs. The dialog's items vector owns each item
 * through a unique_ptr, so the raw pointers in byId, group and children stay valid while it grows.
 * Numbers shown as text pass through SetText, which keeps the length limit and caret rules in one
 * place. Model objects register on construction and leave on destruction, so a kept handle can be
 * tested before use.
 */
#include "ui/Model.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>

#include "platform/Platform.h"

namespace host::ui {
namespace {
// Built on first use, inside the first LiveObject constructor, so it is also destroyed after any
// LiveObject with static storage.
std::unordered_set<const LiveObject*>& LiveObjects() {
  static std::unordered_set<const LiveObject*> objects;
  return objects;
}
}  // namespace

// Looks up the address without following the pointer, so a pointer to a destroyed object can be
// asked about.
bool LiveObject::IsLive(const LiveObject* object) { return LiveObjects().count(object) != 0; }
LiveObject::LiveObject() { LiveObjects().insert(this); }
LiveObject::LiveObject(const LiveObject&) { LiveObjects().insert(this); }
LiveObject::~LiveObject() { LiveObjects().erase(this); }

uint32_t MaskBitFor(int32_t eventCode) {
  switch (eventCode) {
    case kLmNuiEventMouseDown:
    case kLmNuiEventMouseUp:
      return kMaskMouseButton;
    case kLmNuiEventModifierDown:
    case kLmNuiEventModifierUp:
      return kMaskModifier;
    case kLmNuiEventMouseEnter:
    case kLmNuiEventMouseLeave:
      return kMaskEnterLeave;
    case kLmNuiEventKeystroke:
      return kMaskKeystroke;
    case kLmNuiEventMouseMove:
      return kMaskMouseMove;
    default:
      return 0;
  }
}

size_t CharLengthAt(const std::string& text, size_t at) {
  if (at >= text.size()) return 0;
  return platform::CharacterLength(std::string_view(text).substr(at));
}

// Walks from the start because in a multi-byte code page a byte seen alone does not tell whether
// it begins a character. With "a" plus a two-byte character and limit 2, the second step would
// reach 3, so the result is 1.
size_t CharBoundaryAtMost(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t at = 0;
  while (at < text.size()) {
    size_t length = CharLengthAt(text, at);
    if (at + length > limit) break;
    at += length;
  }
  return at;
}

void CopyOut(const std::string& text, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  // One byte is kept back for the NUL; size 1 therefore yields an empty string.
  size_t length = CharBoundaryAtMost(text, size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

bool ParseLeadingInteger(const std::string& text, int32_t* value) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool isNegative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    isNegative = text[at] == '-';
    ++at;
  }
  int64_t number = 0;
  bool hasDigits = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    hasDigits = true;
    // Capping at 2147483648, one past INT32_MAX, stops long digit runs from overflowing 64 bits
    // yet lets "-2147483648" come out exactly. Without the sign, the clamp below turns the cap
    // into 2147483647.
    number = std::min<int64_t>(number * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    ++at;
  }
  if (isNegative) number = -number;
  *value = static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
  // The value has been written even when this is false; it is then 0.
  return hasDigits;
}

}  // namespace host::ui

using host::ui::ControlKind;

// ---- Lists
// ---------------------------------------------------------------------------------------

int32_t LmNuiListRec::IndexOf(const LmNuiEntryRec* entry) const {
  // Compares addresses, not texts. A null entry matches nothing, which gives SelectedIndex its -1
  // when nothing is selected.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].get() == entry) return static_cast<int32_t>(i);
  }
  return -1;
}

LmNuiEntryRec* LmNuiListRec::At(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return nullptr;
  return entries[index].get();
}

LmNuiEntryRec* LmNuiListRec::Insert(int32_t index) {
  auto entry = std::make_unique<LmNuiEntryRec>();
  entry->list = this;
  LmNuiEntryRec* raw = entry.get();
  // The vector holds pointers, so shifting it leaves selected and handles to other entries valid.
  if (index < 0 || index > static_cast<int32_t>(entries.size())) {
    entries.push_back(std::move(entry));
  } else {
    entries.insert(entries.begin() + index, std::move(entry));
  }
  return raw;
}

void LmNuiListRec::Clear() {
  // Reset first, since the entry it points to is destroyed with the others.
  selected = nullptr;
  entries.clear();
}

// ---- Items
// ---------------------------------------------------------------------------------------

bool LmNuiItemRec::IsVisible() const {
  for (const LmNuiItemRec* at = this; at != nullptr; at = at->group) {
    if (!at->isShown) return false;
  }
  return true;
}

bool LmNuiItemRec::IsFocusable() const {
  switch (kind) {
    case Kind::kPushButton:
    case Kind::kDefaultButton:
    case Kind::kCheckBox:
    case Kind::kEdit:
    case Kind::kPopup:
    case Kind::kSlider:
    case Kind::kFrame:  // the module's boxes are tab stops too
      return IsVisible() && isEnabled;
    default:
      return false;
  }
}

void LmNuiItemRec::SetText(const std::string& newText) {
  size_t length = newText.size();
  if (maxTextLength >= 0) {
    length = host::ui::CharBoundaryAtMost(newText, static_cast<size_t>(maxTextLength));
  }
  text.assign(newText, 0, length);
  caret = anchor = text.size();
  // A text the module sets is no edit of the user's.
  if (dialog != nullptr && dialog->focus == this) textAtFocus = text;
}

void LmNuiItemRec::SetInteger(int32_t newValue) {
  // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
  // allow: limits 10 and 5 give 10.
  if (kind == Kind::kSlider) newValue = std::clamp(newValue, minimum, std::max(minimum, maximum));
  value = newValue;
  if (kind == Kind::kCheckBox) boolean = newValue != 0;
  if (kind == Kind::kEdit || kind == Kind::kStaticText) {
    SetText(std::to_string(newValue));
  }
}

// ---- Dialogs
// -------------------------------------------------------------------------------------

LmNuiItemRec* LmNuiDialogRec::Find(int32_t id) const {
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

LmNuiItemRec* LmNuiDialogRec::AddControls(const host::ui::DialogSpec& layout, int32_t idBase,
                                          bool asGroup, int32_t groupId) {
  LmNuiItemRec* group = nullptr;
  if (asGroup) {
    auto made = std::make_unique<LmNuiItemRec>();
    made->dialog = this;
    made->kind = ControlKind::kGroup;
    made->id = static_cast<int16_t>(groupId);
    made->rect = {0, 0, layout.width, layout.height};
    made->text = layout.title;
    made->isShown = layout.isVisible;
    group = made.get();
    items.push_back(std::move(made));
  }
  for (const host::ui::ControlSpec& control : layout.controls) {
    auto item = std::make_unique<LmNuiItemRec>();
    item->dialog = this;
    item->group = group;
    item->kind = control.kind;
    // Control 3 with idBase 100 becomes 103. A sum above 32767 does not fit the item's 16-bit id,
    // so that item gets -1 and stays out of byId.
    int32_t id = control.id < 0 ? -1 : idBase + control.id;
    item->id = id >= 0 && id <= INT16_MAX ? static_cast<int16_t>(id) : -1;
    item->rect = control.rect;
    item->align = control.align;
    item->hasPrefix = control.hasPrefix;
    item->isTextOnLeft = control.isTextOnLeft;
    item->text = control.text;
    item->pictureId = control.pictureId;
    item->isShown = control.isVisible;
    item->isEnabled = control.isEnabled;
    switch (control.kind) {
      case ControlKind::kPushButton:
      case ControlKind::kDefaultButton:
      case ControlKind::kCheckBox:
      case ControlKind::kSlider:
        item->eventMask = host::ui::kMaskMouseButton;
        break;
      case ControlKind::kPopup:
        item->eventMask = host::ui::kMaskMouseButton;
        item->list = std::make_unique<LmNuiListRec>();
        item->list->owner = item.get();
        break;
      case ControlKind::kEdit:
        item->eventMask = host::ui::kMaskMouseButton | host::ui::kMaskKeystroke;
        break;
      default:
        break;
    }
    if (control.kind == ControlKind::kSlider) {
      // Replaces the full 32-bit default range, so SetInteger clamps a new slider to 0 to 100.
      item->minimum = 0;
      item->maximum = 100;
    }
    if (group != nullptr) group->children.push_back(item.get());
    // emplace does not overwrite, so when an id repeats, Find keeps giving the earlier item.
    if (item->id >= 0) byId.emplace(item->id, item.get());
    items.push_back(std::move(item));
  }
  return group;
}

void LmNuiDialogRec::Close(int32_t closingId) {
  // The first close wins: after Close(1), a later Close(-1) leaves result at 1. The dialog object
  // itself stays alive, so callers can still read it.
  if (isClosed) return;
  isClosed = true;
  result = closingId;
}
