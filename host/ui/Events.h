// How events travel through a dialog, and the standard reactions of its items. Both front ends
// report the user's gestures through the functions at the end; the NUI suites' default
// operations are the Default* functions here.
//
// An event (a tracker) goes to the dialog's track callback when the dialog's option flags take
// its kind, otherwise to the dialog's default track, which hands it to the item it is aimed at:
// to the item's track callback when the item's event mask takes it, otherwise to the item's
// default track, which carries out the standard reaction (a button released notifies, a check
// box toggles and notifies, an entry field applies the keystroke). A notification goes to the
// item's notify callback, else through the item's default notify to the dialog's notify
// callback, else to the dialog's default notify, which closes the dialog for its buttons 1 and 2.
#ifndef VITRINE_HOST_UI_EVENTS_H
#define VITRINE_HOST_UI_EVENTS_H

#include <cstdint>

#include "ui/Model.h"

namespace host::ui {

// ---- Routing and the standard reactions
// ----------------------------------------------------------
bool DispatchEvent(Dialog& dialog, Tracker& tracker);
bool DialogDefaultTrack(Dialog& dialog, Tracker& tracker);
bool ItemTrack(Item& item, Tracker& tracker);
bool ItemDefaultTrack(Item& item, Tracker& tracker);

void Notify(Item& item, const char* type);
void ItemDefaultNotify(Item& item, Notifier& notifier);
void DialogNotify(Dialog& dialog, Notifier& notifier);
void DialogDefaultNotify(Dialog& dialog, Notifier& notifier);

void DrawItem(Item& item, Drawer& drawer);
void ItemDefaultDraw(Item& item, Drawer& drawer);

// The standard editing of an entry field's text: typed text replaces the selection (refused
// when the result would pass the item's maximum length), Backspace and Delete remove, the
// arrows, Home, End and select-all move the caret. False for keys that are no editing keys
// (Return, Escape, Tab, Up, Down).
bool ApplyKeyToText(Item& item, const Key& key);

// The end of an edit: when the text of the entry field changed since it got focus, or its number
// lies outside its limits, the field's value is taken from its text (numeric fields: the number
// at its start, 0 without digits, brought within the limits, shown again as text) and the item
// notifies; a number that had to be brought within the limits first sends the out-of-bounds
// notification. Nothing for other items.
void CommitEdit(Item& item);
// Commits the focused field, then every numeric field whose text lies outside its limits: done
// before the default button acts, so OK never closes over an out-of-range number.
void CommitNumbers(Dialog& dialog);

// ---- The user's gestures ------------------------------------------------------------------------
// Each gives false when the gesture cannot happen: the dialog is closed, the item is hidden or
// disabled, or it is not of the kind the gesture needs.

// Moves the focus (committing the field that loses it). Null clears the focus.
bool FocusItem(Dialog& dialog, Item* item);
// Press and release on the item: mouse down (2), then up (-2). The press moves the focus; the
// release over the default button first commits the numbers (CommitNumbers).
bool PressItem(Item& item);
bool ReleaseItem(Item& item);
bool ClickItem(Item& item);
// A keystroke (-15) to the focused item (Space clicks a button, a check box or a frame the module
// draws); when nothing takes it, Return presses the default button, Escape item 2, Tab moves the
// focus on and Shift+Tab moves it back.
bool PressKey(Dialog& dialog, const Key& key);
// The user picks entry index of a popup; it notifies, even when that entry was selected.
bool ChooseEntry(Item& popup, int32_t index);
// The user moves a slider to value (brought within its limits); it notifies when it changed.
bool MoveSlider(Item& slider, int32_t value);
// The modifier key went down (7) or up (-7): to the dialog and to every shown item whose event
// mask takes modifier events. Nothing when the state does not change.
void SetModifierHeld(Dialog& dialog, bool isHeld);
// The mouse entered (11), left (-11) or moved over (-1) the item.
bool HoverItem(Item& item, int32_t code);

}  // namespace host::ui

#endif  // VITRINE_HOST_UI_EVENTS_H
