/*
 * Turns the user's gestures into model changes and callbacks. A gesture function checks its item,
 * moves the focus if needed and sends a tracker down from dialog to item, where the default track
 * changes the item and notifies; ChooseEntry and MoveSlider skip the tracker and change the model
 * directly. The steps share the dialog's focus, isClosed and isModifierHeld. Callbacks may close
 * the dialog at many points, so isClosed is tested again after steps that can run one. Typing
 * changes an entry field's text key by key, while its value waits for CommitEdit.
 */
#include "ui/Events.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/DialogManager.h"

namespace host::ui {
namespace {

// Mouse down, up, enter, leave and move share one option, as does a code not named here, so a
// dialog takes them as a group or not at all.
uint32_t OptionFor(int32_t code) {
  switch (code) {
    case kLmNuiEventModifierDown:
    case kLmNuiEventModifierUp:
      return kOptionTrackModifier;
    case kLmNuiEventKeystroke:
      return kOptionTrackKeystrokes;
    default:
      return kOptionTrackMouse;
  }
}

bool IsButton(const Item& item) {
  return item.kind == ControlKind::kPushButton || item.kind == ControlKind::kDefaultButton;
}

// What a completed click does to the item.
bool Activate(Item& item) {
  // ReleaseItem tests the same, but CommitNumbers and track callbacks can run between that test
  // and this one and may hide or disable the item.
  if (!item.IsVisible() || !item.isEnabled) return false;
  if (IsButton(item)) {
    Notify(item, kLmNuiUserChangedNotifier);
    return true;
  }
  if (item.kind == ControlKind::kCheckBox) {
    // Both boolean and value are set before the notification, so a callback that reads either one
    // sees the new state.
    item.boolean = !item.boolean;
    item.value = item.boolean ? 1 : 0;
    Notify(item, kLmNuiUserChangedNotifier);
    return true;
  }
  return false;
}

bool StepPopup(Item& popup, int32_t step) {
  // An empty list must stop here: the clamp below would get the bounds 0 and -1, which std::clamp
  // does not allow.
  if (popup.list == nullptr || popup.list->entries.empty()) return false;
  int32_t count = static_cast<int32_t>(popup.list->entries.size());
  // At the end of the list the step chooses the same entry again: with 3 entries and index 2
  // selected, Down gives clamp(3, 0, 2) = 2, and ChooseEntry still notifies.
  int32_t next = std::clamp(popup.list->SelectedIndex() + step, 0, count - 1);
  return ChooseEntry(popup, next);
}

// The arrows move a slider by its step, Home and End to its ends.
bool StepSlider(Item& slider, Key::Kind key) {
  // Slider values are whole numbers, so the step is rounded and kept at 1 or more: 2.5 becomes 3,
  // while 0.3 would round to 0 and leave the arrows without effect.
  int32_t step = std::max<int32_t>(1, static_cast<int32_t>(std::lround(slider.sliderStep)));
  switch (key) {
    case Key::kLeft:
    case Key::kDown:
      return MoveSlider(slider, slider.value - step);
    case Key::kRight:
    case Key::kUp:
      return MoveSlider(slider, slider.value + step);
    case Key::kHome:
      return MoveSlider(slider, slider.minimum);
    case Key::kEnd:
      return MoveSlider(slider, slider.maximum);
    default:
      return false;
  }
}

// The caret may lie before or after the anchor, and the erased range runs between them. Both must
// be within the text, since erase throws when it starts past the end; ApplyKeyToText clamps them
// first.
void EraseSelection(Item& item) {
  size_t from = std::min(item.caret, item.anchor);
  size_t to = std::max(item.caret, item.anchor);
  item.text.erase(from, to - from);
  item.caret = item.anchor = from;
}

// The length of the character that ends just before at.
size_t PreviousCharLength(const std::string& text, size_t at) {
  // A character's length is asked for at its first byte, so the walk starts at the beginning of
  // the text. With characters of 1 and 2 bytes and at = 3, start goes 0, 1, 3 and the result is 2.
  // The final min keeps the caller from stepping back past the start of the text.
  size_t start = 0;
  size_t last = 0;
  while (start < at) {
    last = CharLengthAt(text, start);
    start += last;
  }
  return std::min(last, at);
}

// The first match in item order wins. Null tells PressKey that Return has no button to press.
Item* DefaultButton(Dialog& dialog) {
  for (const auto& item : dialog.items) {
    if (item->kind == ControlKind::kDefaultButton && item->IsVisible() && item->isEnabled) {
      return item.get();
    }
  }
  return nullptr;
}

// Moves the focus to the next focusable item (step 1) or the one before (step -1), going round.
void FocusNext(Dialog& dialog, int step) {
  std::vector<Item*> focusable;
  for (const auto& item : dialog.items) {
    if (item->IsFocusable()) focusable.push_back(item.get());
  }
  if (focusable.empty()) return;
  auto count = static_cast<std::ptrdiff_t>(focusable.size());
  std::ptrdiff_t at =
      std::find(focusable.begin(), focusable.end(), dialog.focus) - focusable.begin();
  // Adding count keeps the remainder from going negative: with 3 items, back from 0 is (0 - 1 + 3)
  // % 3 = 2, and on from 2 is 6 % 3 = 0. When the focus is null or no longer focusable, find gives
  // count, and the walk enters at the first or last item.
  std::ptrdiff_t next = at == count ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
  FocusItem(dialog, focusable[static_cast<size_t>(next)]);
}

}  // namespace

// ---- Routing ---------------------------------------------------------------------------------

bool DispatchEvent(Dialog& dialog, Tracker& tracker) {
  // The callback replaces the default route: the item hears of the event only if the callback
  // passes it on, and its result decides whether PressKey goes on to Return, Escape and Tab.
  if (dialog.trackProc != nullptr && (dialog.optionFlags & OptionFor(tracker.code)) != 0) {
    return dialog.trackProc(&dialog, &tracker) != 0;
  }
  return DialogDefaultTrack(dialog, tracker);
}

bool DialogDefaultTrack(Dialog& dialog, Tracker& tracker) {
  // A tracker without an item ends here unhandled. That is the case for modifier changes and for
  // keys pressed while nothing has the focus.
  if (tracker.item == nullptr || tracker.item->dialog != &dialog) return false;
  return ItemTrack(*tracker.item, tracker);
}

bool ItemTrack(Item& item, Tracker& tracker) {
  // A zero from the callback is final too; the default track does not run after it unless the
  // callback calls it.
  if (item.trackProc != nullptr && (item.eventMask & MaskBitFor(tracker.code)) != 0) {
    return item.trackProc(&item, &tracker) != 0;
  }
  return ItemDefaultTrack(item, tracker);
}

bool ItemDefaultTrack(Item& item, Tracker& tracker) {
  switch (tracker.code) {
    case kLmNuiEventMouseDown:
      // The focus has already been moved by PressItem, so nothing changes here; the answer only
      // tells a calling callback whether the item takes the focus.
      return item.IsFocusable();
    case kLmNuiEventMouseUp:
      return Activate(item);
    case kLmNuiEventKeystroke:
      // PressKey does not check the focused item, which may have been hidden or disabled since it
      // got the focus.
      if (!item.IsVisible() || !item.isEnabled) return false;
      if (item.kind == ControlKind::kEdit) {
        // The manager is asked first so that a front end's own text field can do the editing;
        // without a manager the key is applied to the model's text directly.
        DialogManager* manager = item.dialog != nullptr ? item.dialog->manager : nullptr;
        return manager != nullptr ? manager->ApplyKey(item, tracker.key)
                                  : ApplyKeyToText(item, tracker.key);
      }
      if ((IsButton(item) || item.kind == ControlKind::kCheckBox) &&
          tracker.key.kind == Key::kSpace) {
        // No mouse trackers are sent on this path, so the item's track callback sees just the
        // keystroke.
        return Activate(item);
      }
      // Space on a box the module draws is a click: its track callback sees the press.
      if (item.kind == ControlKind::kFrame && tracker.key.kind == Key::kSpace) {
        return ClickItem(item);
      }
      if (item.kind == ControlKind::kPopup && tracker.key.kind == Key::kUp) {
        return StepPopup(item, -1);
      }
      if (item.kind == ControlKind::kPopup && tracker.key.kind == Key::kDown) {
        return StepPopup(item, 1);
      }
      if (item.kind == ControlKind::kSlider) return StepSlider(item, tracker.key.kind);
      return false;
    default:
      return false;
  }
}

void Notify(Item& item, const char* type) {
  // The notifier lives on the stack for the length of this call, so a callback must not keep the
  // pointer.
  Notifier notifier{&item, type};
  if (item.notifyProc != nullptr) {
    item.notifyProc(&item, &notifier);
  } else {
    ItemDefaultNotify(item, notifier);
  }
}

void ItemDefaultNotify(Item& item, Notifier& notifier) {
  if (item.dialog != nullptr) DialogNotify(*item.dialog, notifier);
}

void DialogNotify(Dialog& dialog, Notifier& notifier) {
  if (dialog.notifyProc != nullptr) {
    dialog.notifyProc(&dialog, &notifier);
  } else {
    DialogDefaultNotify(dialog, notifier);
  }
}

void DialogDefaultNotify(Dialog& dialog, Notifier& notifier) {
  Item* item = notifier.item;
  // An out-of-bounds notification never closes the dialog here, nor does a change of a check box,
  // popup, slider or field, whatever the item's number.
  if (item == nullptr || !IsButton(*item) || notifier.type != kLmNuiUserChangedNotifier) return;
  if (item->id == 1 || item->id == 2) dialog.Close(item->id);
}

void DrawItem(Item& item, Drawer& drawer) {
  if (item.drawProc != nullptr) {
    item.drawProc(&item, &drawer);
  } else {
    ItemDefaultDraw(item, drawer);
  }
}

void ItemDefaultDraw(Item& item, Drawer& drawer) {
  // A frame's own look is the dialog's face; standard controls are drawn by the front end.
  if (item.kind != ControlKind::kFrame || !item.IsVisible()) return;
  // The colour has to be set before FillRect, which is given the bounds alone.
  drawer.SetStandardColor(kLmNuiColorFace);
  LmRect bounds = drawer.Bounds();
  drawer.FillRect(bounds);
}

// ---- Editing ---------------------------------------------------------------------------------

bool ApplyKeyToText(Item& item, const Key& key) {
  // The text may have become shorter since the caret and anchor were set, and erase and insert
  // throw for a position past the end.
  item.caret = std::min(item.caret, item.text.size());
  item.anchor = std::min(item.anchor, item.text.size());
  switch (key.kind) {
    case Key::kText:
    case Key::kSpace: {
      std::string typed = key.kind == Key::kSpace ? std::string(" ") : key.text;
      size_t selected = std::max(item.caret, item.anchor) - std::min(item.caret, item.anchor);
      // The selection is counted out because typing replaces it: 5 bytes with 2 selected and 1
      // typed give 4, which fits a limit of 4. A negative limit means none. A refused key still
      // returns true, so PressKey does not look for another use of it.
      size_t length = item.text.size() - selected + typed.size();
      // A keystroke that would overflow the field is refused, as a full field refuses typing.
      if (item.maxTextLength >= 0 && length > static_cast<size_t>(item.maxTextLength)) return true;
      EraseSelection(item);
      item.text.insert(item.caret, typed);
      item.caret = item.anchor = item.caret + typed.size();
      return true;
    }
    case Key::kBackspace:
      if (item.caret != item.anchor) {
        EraseSelection(item);
      } else if (item.caret > 0) {
        size_t length = PreviousCharLength(item.text, item.caret);
        item.text.erase(item.caret - length, length);
        item.caret = item.anchor = item.caret - length;
      }
      // Backspace at the start of the text also counts as taken, as does Delete at its end.
      return true;
    case Key::kDelete:
      if (item.caret != item.anchor) {
        EraseSelection(item);
      } else if (item.caret < item.text.size()) {
        item.text.erase(item.caret, CharLengthAt(item.text, item.caret));
      }
      return true;
    case Key::kLeft:
      // The caret moves one character from where it stands, even with a selection, and the anchor
      // then joins it, which drops the selection.
      if (item.caret > 0) item.caret -= PreviousCharLength(item.text, item.caret);
      item.anchor = item.caret;
      return true;
    case Key::kRight:
      if (item.caret < item.text.size()) item.caret += CharLengthAt(item.text, item.caret);
      item.anchor = item.caret;
      return true;
    case Key::kHome:
      item.caret = item.anchor = 0;
      return true;
    case Key::kEnd:
      item.caret = item.anchor = item.text.size();
      return true;
    case Key::kSelectAll:
      item.anchor = 0;
      item.caret = item.text.size();
      return true;
    default:
      return false;
  }
}

void CommitEdit(Item& item) {
  if (item.kind != ControlKind::kEdit || item.dialog == nullptr || item.dialog->isClosed) return;
  bool isChanged = item.text != item.textAtFocus;
  if (!item.IsNumeric()) {
    if (!isChanged) return;
    // The new text is recorded before notifying, so a commit made again from within the callback
    // finds no change and does not notify twice.
    item.textAtFocus = item.text;
    Notify(item, kLmNuiUserChangedNotifier);
    return;
  }
  // A text without digits counts as 0, which the limits may then correct.
  int32_t number = 0;
  ParseLeadingInteger(item.text, &number);
  bool isOutOfBounds = number < item.minimum || number > item.maximum;
  // A number outside the limits is corrected even when the user never touched the field.
  if (!isChanged && !isOutOfBounds) return;
  // With limits 1 to 100, a text of 250 gives the value 100, the text becomes "100", and the
  // out-of-bounds notification goes out before the changed one. The inner max keeps the clamp's
  // bounds in order if the maximum is below the minimum.
  item.value = std::clamp(number, item.minimum, std::max(item.minimum, item.maximum));
  item.SetText(std::to_string(item.value));
  item.textAtFocus = item.text;
  if (isOutOfBounds) Notify(item, kLmNuiOutOfBoundsNotifier);
  // The out-of-bounds callback may have closed the dialog, and a closed dialog gets no further
  // notification.
  if (item.dialog->isClosed) return;
  Notify(item, kLmNuiUserChangedNotifier);
}

void CommitNumbers(Dialog& dialog) {
  if (dialog.focus != nullptr) CommitEdit(*dialog.focus);
  // The fields are gathered first because CommitEdit runs callbacks that could change dialog.items
  // during the loop. The pointers require the items to live until it ends.
  std::vector<Item*> numeric;
  for (const auto& item : dialog.items) {
    if (item->IsNumeric() && item->HasLimits() && item.get() != dialog.focus) {
      numeric.push_back(item.get());
    }
  }
  for (Item* item : numeric) {
    if (dialog.isClosed) return;
    // The text is parsed at its turn, not while gathering, since the callback of an earlier field
    // may have changed it.
    int32_t number = 0;
    ParseLeadingInteger(item->text, &number);
    if (number < item->minimum || number > item->maximum) CommitEdit(*item);
  }
}

// ---- Gestures --------------------------------------------------------------------------------

bool FocusItem(Dialog& dialog, Item* item) {
  if (dialog.isClosed) return false;
  if (item != nullptr && (item->dialog != &dialog || !item->IsFocusable())) return false;
  // Focusing the same item again leaves textAtFocus, caret and anchor alone, so an edit in
  // progress is still seen as a change later.
  if (dialog.focus == item) return true;
  Item* old = dialog.focus;
  // The old field is committed while it still has the focus. If its callback closes the dialog,
  // the focus stays there and the gesture still counts as done.
  if (old != nullptr) CommitEdit(*old);
  if (dialog.isClosed) return true;
  dialog.focus = item;
  if (item != nullptr && item->kind == ControlKind::kEdit) {
    // CommitEdit compares against this copy to tell whether the user changed anything. With the
    // select-on-focus style, "abc" gets caret 3 and anchor 0, so the first typed character
    // replaces it all.
    item->textAtFocus = item->text;
    item->caret = item->text.size();
    item->anchor = (item->styleFlags & kStyleSelectOnFocus) != 0 ? 0 : item->caret;
  }
  return true;
}

bool PressItem(Item& item) {
  Dialog* dialog = item.dialog;
  if (dialog == nullptr || dialog->isClosed || !item.IsVisible() || !item.isEnabled) return false;
  // The focus moves before mouse down is sent, so the field being left has its value by the time a
  // track callback runs. An item that cannot take the focus leaves it where it was.
  if (item.IsFocusable()) FocusItem(*dialog, &item);
  if (dialog->isClosed) return true;
  Tracker down{kLmNuiEventMouseDown, dialog->isModifierHeld, &item, {}};
  DispatchEvent(*dialog, down);
  return true;
}

bool ReleaseItem(Item& item) {
  Dialog* dialog = item.dialog;
  if (dialog == nullptr || dialog->isClosed || !item.IsVisible() || !item.isEnabled) return false;
  if (item.kind == ControlKind::kDefaultButton) CommitNumbers(*dialog);
  // Committing the numbers may have closed the dialog, in which case the button's mouse up is not
  // sent.
  if (dialog->isClosed) return true;
  Tracker up{kLmNuiEventMouseUp, dialog->isModifierHeld, &item, {}};
  DispatchEvent(*dialog, up);
  return true;
}

bool ClickItem(Item& item) {
  if (!PressItem(item)) return false;
  // A callback on mouse down may close the dialog; the click then ends without a release but still
  // counts.
  if (!item.dialog->isClosed) ReleaseItem(item);
  return true;
}

bool PressKey(Dialog& dialog, const Key& key) {
  if (dialog.isClosed) return false;
  Tracker tracker{kLmNuiEventKeystroke, dialog.isModifierHeld, dialog.focus, key};
  // The tracker goes out first, so a callback or the focused item can claim Return, Escape or Tab.
  // A key whose callback closed the dialog counts as taken.
  if (DispatchEvent(dialog, tracker) || dialog.isClosed) return true;
  switch (key.kind) {
    case Key::kReturn:
      // Going through ClickItem gives the button's callbacks a full click and commits the numbers
      // on release.
      if (Item* button = DefaultButton(dialog)) return ClickItem(*button);
      if (dialog.focus != nullptr) CommitEdit(*dialog.focus);
      return true;
    case Key::kEscape: {
      Item* cancel = dialog.Find(2);
      // Clicking item 2 lets its callbacks decide whether the dialog closes; the direct Close is
      // for dialogs where that item is absent, hidden or disabled.
      if (cancel != nullptr && cancel->IsVisible() && cancel->isEnabled) return ClickItem(*cancel);
      dialog.Close(2);
      return true;
    }
    case Key::kTab:
      FocusNext(dialog, 1);
      return true;
    case Key::kBackTab:
      FocusNext(dialog, -1);
      return true;
    default:
      return false;
  }
}

bool ChooseEntry(Item& popup, int32_t index) {
  Dialog* dialog = popup.dialog;
  if (dialog == nullptr || dialog->isClosed || popup.kind != ControlKind::kPopup ||
      !popup.IsVisible() || !popup.isEnabled || popup.list == nullptr) {
    return false;
  }
  Entry* entry = popup.list->At(index);
  if (entry == nullptr) return false;
  // Taking the focus commits the field being left, so its notification comes before the popup's.
  FocusItem(*dialog, &popup);
  if (dialog->isClosed) return true;
  // Picking the entry already shown is still a choice: a preset chosen again writes its value.
  popup.list->selected = entry;
  popup.value = index;
  Notify(popup, kLmNuiUserChangedNotifier);
  return true;
}

bool MoveSlider(Item& slider, int32_t value) {
  Dialog* dialog = slider.dialog;
  if (dialog == nullptr || dialog->isClosed || slider.kind != ControlKind::kSlider ||
      !slider.IsVisible() || !slider.isEnabled) {
    return false;
  }
  FocusItem(*dialog, &slider);
  int32_t kept = std::clamp(value, slider.minimum, std::max(slider.minimum, slider.maximum));
  // Unlike a popup, a slider that does not move stays silent: with a maximum of 10, a step from 10
  // to 11 is brought back to 10 and returns true without notifying.
  if (dialog->isClosed || kept == slider.value) return true;
  slider.value = kept;
  Notify(slider, kLmNuiUserChangedNotifier);
  return true;
}

void SetModifierHeld(Dialog& dialog, bool isHeld) {
  if (dialog.isClosed || dialog.isModifierHeld == isHeld) return;
  // The flag is set before any callback runs, so gestures made from one carry the new state.
  dialog.isModifierHeld = isHeld;
  int32_t code = isHeld ? kLmNuiEventModifierDown : kLmNuiEventModifierUp;
  Tracker tracker{code, isHeld, nullptr, {}};
  DispatchEvent(dialog, tracker);
  std::vector<Item*> listeners;
  for (const auto& item : dialog.items) {
    if ((item->eventMask & kMaskModifier) != 0 && item->IsVisible())
      listeners.push_back(item.get());
  }
  // The tracker above has no item, so the default route reaches none of them. Each listener is
  // called through ItemTrack, which does not pass the dialog's track callback a second time.
  for (Item* item : listeners) {
    if (dialog.isClosed) return;
    Tracker toItem{code, isHeld, item, {}};
    ItemTrack(*item, toItem);
  }
}

bool HoverItem(Item& item, int32_t code) {
  Dialog* dialog = item.dialog;
  // A disabled item still gets hover events, unlike presses; being shown is enough.
  if (dialog == nullptr || dialog->isClosed || !item.IsVisible()) return false;
  Tracker tracker{code, dialog->isModifierHeld, &item, {}};
  DispatchEvent(*dialog, tracker);
  return true;
}

}  // namespace host::ui
