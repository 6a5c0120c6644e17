/*
 * Exposes the dialog model to plug-in modules as C function tables. A module calls a slot with a
 * handle; the trampoline checks it, reads or changes the object behind it, and hands larger jobs
 * such as running, redrawing or filling from a menu to the DialogManager. Dialog, item, list and
 * entry handles go through Live first, while notifiers, trackers and drawers are only tested for
 * null. Guard wraps work that may throw and turns an exception into a fallback. RegisterNuiSuites
 * offers the tables by name and version, and UnregisterNuiSuites takes the same pairs back.
 */
#include "ui/NuiSuites.h"

#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "ui/DialogManager.h"
#include "ui/Events.h"

namespace host::ui {
namespace {

// Runs body, turning any exception into fallback: nothing throws into the module.
template <class T, class Body>
T Guard(T fallback, Body body) {
  try {
    // Callers name T themselves, so the body's result and the fallback become one type: in
    // Guard<LmBool>(0, ...) both are LmBool.
    return body();
  } catch (...) {
    return fallback;
  }
}

// For bodies without a result; a call with one argument picks this overload. An exception ends the
// body where it was thrown, and whatever the body had changed by then stays changed.
template <class Body>
void Guard(Body body) {
  try {
    body();
  } catch (...) {
  }
}

// ---- Dialog suite ----------------------------------------------------------------------------

int32_t DialogRunModal(LmPluginRef self, const char* name, int32_t templateId, int32_t style,
                       LmNuiDialogInitProc init, void* userData, int32_t options) {
  return Guard<int32_t>(-1, [&] {
    DialogManager* manager = DialogManager::Current();
    // Without a current manager nothing can show the dialog, so the caller gets the same -1 as
    // after an exception. Writing int32_t{-1} keeps the lambda's returns of one type, which its
    // deduced return type requires.
    if (manager == nullptr) return int32_t{-1};
    return manager->RunModal(self, name, templateId, style, init, userData, options);
  });
}

void* DialogGetUserData(LmNuiDialog dialog) {
  // The parameter is overwritten with Live's answer, so the lines below cannot use the unchecked
  // handle by mistake. The other trampolines that take a dialog, item, list or entry start the
  // same way.
  dialog = Live(dialog);
  return dialog ? dialog->userData : nullptr;
}

void DialogSetNotifyCallback(LmNuiDialog dialog, LmNuiDialogNotifyProc proc) {
  dialog = Live(dialog);
  // The pointer is stored as given, so a null proc replaces an earlier callback with none.
  if (dialog) dialog->notifyProc = proc;
}

// Lets a module's own notify callback pass an event on to the host's standard handling. Both
// handles must be present, because the default handler takes references.
void DialogDefaultNotifyTrampoline(LmNuiDialog dialog, LmNuiNotifier notifier) {
  dialog = Live(dialog);
  if (dialog && notifier) Guard([&] { DialogDefaultNotify(*dialog, *notifier); });
}

void DialogSetTrackCallback(LmNuiDialog dialog, LmNuiDialogTrackProc proc) {
  dialog = Live(dialog);
  if (dialog) dialog->trackProc = proc;
}

LmBool DialogDefaultTrackTrampoline(LmNuiDialog dialog, LmNuiTracker tracker) {
  dialog = Live(dialog);
  if (!dialog || !tracker) return 0;
  // The default handler's result is converted to LmBool inside the body; an exception gives 0, the
  // same answer as a missing dialog or tracker.
  return Guard<LmBool>(0, [&] { return LmBool(DialogDefaultTrack(*dialog, *tracker)); });
}

uint32_t DialogGetOptionFlags(LmNuiDialog dialog) {
  dialog = Live(dialog);
  return dialog ? dialog->optionFlags : 0;
}

void DialogSetOptionFlags(LmNuiDialog dialog, uint32_t flags) {
  dialog = Live(dialog);
  // Replaces the whole set of flags. To change one bit, a module reads the flags with
  // DialogGetOptionFlags, alters the bit and writes the result back here.
  if (dialog) dialog->optionFlags = flags;
}

LmNuiItem DialogGetItem(LmNuiDialog dialog, int32_t id) {
  dialog = Live(dialog);
  // An id that Find does not know and a dead dialog may look alike to the caller, so a module
  // should test the result before using it.
  return dialog ? dialog->Find(id) : nullptr;
}

LmNuiItem DialogCreateItemGroup(LmNuiDialog dialog, LmPluginRef self, const char* name,
                                int32_t templateId, int32_t, int32_t, int32_t) {
  dialog = Live(dialog);
  if (!dialog || !dialog->manager) return nullptr;
  // Only the dialog, self and templateId reach the manager; the remaining parameters are there to
  // fit the slot's signature.
  return Guard<LmNuiItem>(
      nullptr, [&] { return dialog->manager->CreateItemGroup(*dialog, self, templateId); });
}

void DialogMarkForRedraw(LmNuiDialog dialog) {
  dialog = Live(dialog);
  // Marking only advances a counter and draws nothing during this call, unlike DialogRedrawNow.
  if (dialog) ++dialog->markCount;
}

void DialogRedrawNow(LmNuiDialog dialog) {
  dialog = Live(dialog);
  if (!dialog) return;
  // Counted before the manager is asked, so the request is recorded even if there is no manager or
  // the drawing throws.
  ++dialog->redrawCount;
  // The null second argument names no single item; ItemRedrawNow passes its item there instead.
  if (dialog->manager) Guard([&] { dialog->manager->RedrawNow(*dialog, nullptr); });
}

// ---- Item suite ------------------------------------------------------------------------------

void ItemSetDrawCallback(LmNuiItem item, LmNuiItemDrawProc proc) {
  item = Live(item);
  if (item) item->drawProc = proc;
}
void ItemSetTrackCallback(LmNuiItem item, LmNuiItemTrackProc proc) {
  item = Live(item);
  if (item) item->trackProc = proc;
}
void ItemSetNotifyCallback(LmNuiItem item, LmNuiItemNotifyProc proc) {
  item = Live(item);
  if (item) item->notifyProc = proc;
}

// The way back to the host's standard drawing for a module that has set its own draw callback. A
// null drawer is turned away here because ItemDefaultDraw takes a reference.
void ItemDefaultDrawTrampoline(LmNuiItem item, LmNuiDrawer drawer) {
  item = Live(item);
  if (item && drawer) Guard([&] { ItemDefaultDraw(*item, *drawer); });
}

LmBool ItemDefaultTrackTrampoline(LmNuiItem item, LmNuiTracker tracker) {
  item = Live(item);
  if (!item || !tracker) return 0;
  // As with the dialog's tracker, an exception reads as 0 to the module.
  return Guard<LmBool>(0, [&] { return LmBool(ItemDefaultTrack(*item, *tracker)); });
}

void ItemDefaultNotifyTrampoline(LmNuiItem item, LmNuiNotifier notifier) {
  item = Live(item);
  if (item && notifier) Guard([&] { ItemDefaultNotify(*item, *notifier); });
}

uint32_t ItemGetEventMask(LmNuiItem item) {
  item = Live(item);
  return item ? item->eventMask : 0;
}
void ItemSetEventMask(LmNuiItem item, uint32_t mask) {
  item = Live(item);
  // The mask is replaced, not merged: with 0x3 stored, setting 0x4 leaves 0x4 and not 0x7.
  if (item) item->eventMask = mask;
}
int16_t ItemGetId(LmNuiItem item) {
  item = Live(item);
  // -1 is also the id a control gets when its template gives it none, so this answer alone does
  // not prove that the handle is dead.
  return item ? item->id : int16_t{-1};
}
LmNuiDialog ItemGetDialog(LmNuiItem item) {
  item = Live(item);
  return item ? item->dialog : nullptr;
}
LmNuiList ItemGetList(LmNuiItem item) {
  item = Live(item);
  // The item keeps ownership of its list and the module only borrows the pointer. An item without
  // a list gives null.
  return item ? item->list.get() : nullptr;
}
uint32_t ItemGetStyleFlags(LmNuiItem item) {
  item = Live(item);
  return item ? item->styleFlags : 0;
}
void ItemSetStyleFlags(LmNuiItem item, uint32_t flags) {
  item = Live(item);
  if (item) item->styleFlags = flags;
}

void ItemShow(LmNuiItem item, LmBool shown) {
  item = Live(item);
  if (!item) return;
  // The flag must change before the focus test below, since IsVisible is asked about the new
  // state.
  item->isShown = shown != 0;
  // A hidden field keeps no focus: the user cannot type into what is not shown.
  Dialog* dialog = item->dialog;
  // The focused item is asked whether it is still visible, instead of being compared with this
  // item, so focus is also dropped when hiding one item takes another out of view.
  if (dialog && dialog->focus && !dialog->focus->IsVisible()) {
    Guard([&] { FocusItem(*dialog, nullptr); });
  }
}

// Answers with IsVisible, the test ItemShow uses for focus, and not with the bare isShown flag, so
// the two may differ.
LmBool ItemIsShown(LmNuiItem item) {
  item = Live(item);
  return item && item->IsVisible() ? 1 : 0;
}

void ItemEnable(LmNuiItem item, LmBool enabled) {
  item = Live(item);
  if (!item) return;
  // Any nonzero LmBool counts as true, so a module passing 2 or -1 still enables the item.
  item->isEnabled = enabled != 0;
  Dialog* dialog = item->dialog;
  // Disabling only concerns the item itself, so a plain comparison with the focus is enough here.
  // Enabling an item never moves the focus.
  if (dialog && dialog->focus == item && !item->isEnabled) {
    Guard([&] { FocusItem(*dialog, nullptr); });
  }
}

LmBool ItemIsEnabled(LmNuiItem item) {
  item = Live(item);
  return item && item->isEnabled ? 1 : 0;
}

void ItemMarkForRedraw(LmNuiItem item) {
  item = Live(item);
  if (item) ++item->markCount;
}

void ItemRedrawNow(LmNuiItem item) {
  item = Live(item);
  if (!item) return;
  // The count goes up even for an item without a dialog or manager, where no drawing follows.
  ++item->redrawCount;
  if (item->dialog && item->dialog->manager) {
    Guard([&] { item->dialog->manager->RedrawNow(*item->dialog, item); });
  }
}

void ItemSetPictureId(LmNuiItem item, int32_t pictureId) {
  item = Live(item);
  if (item) item->pictureId = pictureId;
}
void ItemSetFontNumber(LmNuiItem item, int32_t font) {
  item = Live(item);
  if (item) item->fontNumber = font;
}

void ItemSetText(LmNuiItem item, const char* text) {
  item = Live(item);
  // A null text is taken as an empty one, which clears the item; a std::string must not be built
  // from a null pointer.
  if (item) Guard([&] { item->SetText(text ? text : ""); });
}

void ItemGetText(LmNuiItem item, char* buffer, uint32_t maximum) {
  item = Live(item);
  if (!item) {
    // The buffer is still filled for a dead item, so a module that ignores the failure reads an
    // empty text and not leftover bytes.
    CopyOut("", buffer, maximum);
    return;
  }
  Guard([&] { CopyOut(item->text, buffer, maximum); });
}

void ItemSetMaxTextLength(LmNuiItem item, int32_t length) {
  item = Live(item);
  if (!item) return;
  // All negative lengths are folded into -1, so the model has a single negative value to test: -7
  // is stored as -1, while 0 stays 0.
  item->maxTextLength = length < 0 ? -1 : length;
  // Setting the present text again puts it through SetText under the new limit, so the limit has
  // to be stored first.
  Guard([&] { item->SetText(item->text); });
}

void ItemSetNumberFormat(LmNuiItem item, int32_t format) {
  item = Live(item);
  if (item) item->numberFormat = format;
}

void ItemSetBoolean(LmNuiItem item, LmBool value) {
  item = Live(item);
  if (!item) return;
  item->boolean = value != 0;
  // The integer follows the boolean, so both getters agree: after a call with 5, ItemGetBoolean
  // and ItemGetInteger both give 1.
  item->value = item->boolean ? 1 : 0;
}

LmBool ItemGetBoolean(LmNuiItem item) {
  item = Live(item);
  return item && item->boolean ? 1 : 0;
}

void ItemSetInteger(LmNuiItem item, int32_t value) {
  item = Live(item);
  // Goes through the item's SetInteger and not straight to the field, unlike ItemSetBoolean, so
  // any rule the model has for integers is applied in one place.
  if (item) Guard([&] { item->SetInteger(value); });
}

int32_t ItemGetInteger(LmNuiItem item) {
  item = Live(item);
  return item ? item->value : 0;
}

void ItemSetMinInteger(LmNuiItem item, int32_t minimum) {
  item = Live(item);
  // Only the bound is stored. The current value is not touched by this call, so a module that
  // needs both set should set the bounds before the value.
  if (item) item->minimum = minimum;
}
void ItemSetMaxInteger(LmNuiItem item, int32_t maximum) {
  item = Live(item);
  if (item) item->maximum = maximum;
}
void ItemSetSliderStep(LmNuiItem item, float step) {
  item = Live(item);
  if (item) item->sliderStep = step;
}

// ---- List and entry suites -------------------------------------------------------------------

LmErr ListFillFromMenu(LmNuiList list, LmPluginRef self, int32_t menuId) {
  list = Live(list);
  // The manager is reached through list, owner item and dialog, and each link may be null. A list
  // detached from any of them cannot be filled and gives kLmErrParam.
  if (!list || !list->owner || !list->owner->dialog || !list->owner->dialog->manager) {
    return kLmErrParam;
  }
  return Guard<LmErr>(
      kLmErrParam, [&] { return list->owner->dialog->manager->FillFromMenu(*list, self, menuId); });
}

LmNuiEntry ListInsertEntry(LmNuiList list, int32_t index) {
  list = Live(list);
  if (!list) return nullptr;
  // Inserting can allocate, so a failure must come back as null. The entry returned is the list's
  // own; the module uses it to set the text and id.
  return Guard<LmNuiEntry>(nullptr, [&] { return list->Insert(index); });
}

LmNuiEntry ListEntryAt(LmNuiList list, int32_t index) {
  list = Live(list);
  return list ? list->At(index) : nullptr;
}
LmNuiEntry ListSelectedEntry(LmNuiList list) {
  list = Live(list);
  // Null both for a dead list and for one where nothing has been selected.
  return list ? list->selected : nullptr;
}
int32_t ListCount(LmNuiList list) {
  list = Live(list);
  return list ? static_cast<int32_t>(list->entries.size()) : 0;
}

int32_t EntryGetIndex(LmNuiEntry entry) {
  entry = Live(entry);
  // -1 stands for an entry that is dead or no longer belongs to a list, since 0 is a real
  // position.
  return entry && entry->list ? entry->list->IndexOf(entry) : -1;
}
void EntrySetId(LmNuiEntry entry, int32_t id) {
  entry = Live(entry);
  if (entry) entry->id = id;
}
void EntrySelect(LmNuiEntry entry) {
  entry = Live(entry);
  if (!entry || !entry->list) return;
  entry->list->selected = entry;
  // The owner item's value mirrors the selection: if IndexOf gives 2, a later ItemGetInteger on
  // that item returns 2. Both must be written together or the item and its list disagree.
  if (entry->list->owner) entry->list->owner->value = entry->list->IndexOf(entry);
}
void EntrySetText(LmNuiEntry entry, const char* text) {
  entry = Live(entry);
  if (entry) Guard([&] { entry->text = text ? text : ""; });
}
void EntryGetText(LmNuiEntry entry, char* buffer, uint32_t maximum) {
  entry = Live(entry);
  // The two branches need a common type, hence std::string() and not a literal. The text is copied
  // to make it, which may throw, so the choice sits inside the guard.
  Guard([&] { CopyOut(entry ? entry->text : std::string(), buffer, maximum); });
}

// ---- Notifier and tracker suites -------------------------------------------------------------

LmNuiItem NotifierGetItem(LmNuiNotifier notifier) { return notifier ? notifier->item : nullptr; }

LmBool NotifierIsType(LmNuiNotifier notifier, const char* typeName) {
  if (!notifier || !typeName) return 0;
  // Type names match without regard to case, and the comparison's 0 for equal is turned into 1 for
  // the module.
  return platform::CompareTextIgnoringCase(notifier->type.c_str(), typeName) == 0 ? 1 : 0;
}

void NotifierGetTypeName(LmNuiNotifier notifier, char* buffer, uint32_t maximum) {
  Guard([&] { CopyOut(notifier ? notifier->type : std::string(), buffer, maximum); });
}

int32_t TrackerGetEventCode(LmNuiTracker tracker) { return tracker ? tracker->code : 0; }
LmBool TrackerIsEventCode(LmNuiTracker tracker, int32_t code) {
  // The null test keeps a missing tracker from matching code 0, which TrackerGetEventCode returns
  // for it.
  return tracker && tracker->code == code ? 1 : 0;
}
LmBool TrackerIsModifierHeld(LmNuiTracker tracker, uint32_t mask) {
  if (!tracker) return 0;
  // The tracker holds one flag for all modifiers, so the mask only has to share a bit with
  // kLmNuiModifierMask; a mask outside it gives 0 even while a modifier is held.
  return (mask & kLmNuiModifierMask) != 0 && tracker->isModifierHeld ? 1 : 0;
}

// ---- Drawer suite ----------------------------------------------------------------------------

void DrawerGetBounds(LmNuiDrawer drawer, LmRect* bounds) {
  // Without a place to write there is nothing to do. With one, it is always filled, with an empty
  // rectangle if the drawer is null.
  if (!bounds) return;
  *bounds = drawer ? drawer->Bounds() : LmRect{0, 0, 0, 0};
}
void DrawerSetStandardColor(LmNuiDrawer drawer, int32_t index) {
  if (drawer) Guard([&] { drawer->SetStandardColor(index); });
}
void DrawerSetRgbColor(LmNuiDrawer drawer, uint16_t red, uint16_t green, uint16_t blue) {
  if (drawer) Guard([&] { drawer->SetRgbColor(red, green, blue); });
}
void DrawerLine(LmNuiDrawer drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (drawer) Guard([&] { drawer->Line(x1, y1, x2, y2); });
}
void DrawerFrameRect(LmNuiDrawer drawer, const LmRect* rect) {
  // The rectangle comes by pointer from C and is dereferenced for the drawer, so a null one makes
  // the call do nothing.
  if (drawer && rect) Guard([&] { drawer->FrameRect(*rect); });
}
void DrawerFillRect(LmNuiDrawer drawer, const LmRect* rect) {
  if (drawer && rect) Guard([&] { drawer->FillRect(*rect); });
}
void DrawerClearRect(LmNuiDrawer drawer, const LmRect* rect) {
  if (drawer && rect) Guard([&] { drawer->ClearRect(*rect); });
}

}  // namespace

const LmNuiDialogSuite& NuiDialogSuite() {
  // Slots are filled by position, so the order must follow the struct's declaration. Being static,
  // the table is built on the first call and keeps its address until the program ends, which lets
  // modules hold on to it.
  static const LmNuiDialogSuite suite = {DialogRunModal,          DialogGetUserData,
                                         DialogSetNotifyCallback, DialogDefaultNotifyTrampoline,
                                         DialogSetTrackCallback,  DialogDefaultTrackTrampoline,
                                         DialogGetOptionFlags,    DialogSetOptionFlags,
                                         DialogGetItem,           DialogCreateItemGroup,
                                         DialogMarkForRedraw,     DialogRedrawNow};
  return suite;
}

const LmNuiItemSuite& NuiItemSuite() {
  // Take care when moving a line: neighbours with the same signature, such as the draw and track
  // setters' kin ItemGetEventMask and ItemGetStyleFlags, would swap without a compile error.
  static const LmNuiItemSuite suite = {ItemSetDrawCallback,
                                       ItemSetTrackCallback,
                                       ItemSetNotifyCallback,
                                       ItemDefaultDrawTrampoline,
                                       ItemDefaultTrackTrampoline,
                                       ItemDefaultNotifyTrampoline,
                                       ItemGetEventMask,
                                       ItemSetEventMask,
                                       ItemGetId,
                                       ItemGetDialog,
                                       ItemGetList,
                                       ItemGetStyleFlags,
                                       ItemSetStyleFlags,
                                       ItemShow,
                                       ItemIsShown,
                                       ItemEnable,
                                       ItemIsEnabled,
                                       ItemMarkForRedraw,
                                       ItemRedrawNow,
                                       ItemSetPictureId,
                                       ItemSetFontNumber,
                                       ItemSetText,
                                       ItemGetText,
                                       ItemSetMaxTextLength,
                                       ItemSetNumberFormat,
                                       ItemSetBoolean,
                                       ItemGetBoolean,
                                       ItemSetInteger,
                                       ItemGetInteger,
                                       ItemSetMinInteger,
                                       ItemSetMaxInteger,
                                       ItemSetSliderStep};
  return suite;
}

const LmNuiListSuite& NuiListSuite() {
  static const LmNuiListSuite suite = {ListFillFromMenu, ListInsertEntry, ListEntryAt,
                                       ListSelectedEntry, ListCount};
  return suite;
}

const LmNuiEntrySuite& NuiEntrySuite() {
  static const LmNuiEntrySuite suite = {EntryGetIndex, EntrySetId, EntrySelect, EntrySetText,
                                        EntryGetText};
  return suite;
}

const LmNuiNotifierSuite& NuiNotifierSuite() {
  static const LmNuiNotifierSuite suite = {NotifierGetItem, NotifierIsType, NotifierGetTypeName};
  return suite;
}

const LmNuiTrackerSuite& NuiTrackerSuite() {
  static const LmNuiTrackerSuite suite = {TrackerGetEventCode, TrackerIsEventCode,
                                          TrackerIsModifierHeld};
  return suite;
}

const LmNuiDrawerSuite& NuiDrawerSuite() {
  static const LmNuiDrawerSuite suite = {DrawerGetBounds, DrawerSetStandardColor, DrawerSetRgbColor,
                                         DrawerLine,      DrawerFrameRect,        DrawerFillRect,
                                         DrawerClearRect};
  return suite;
}

void RegisterNuiSuites(BasicSuite& suites) {
  // The address of the static table is handed over, so no suite depends on the lifetime of a local
  // object.
  suites.Register(kLmNuiDialogSuite, kLmNuiDialogSuiteVersion, &NuiDialogSuite());
  suites.Register(kLmNuiItemSuite, kLmNuiItemSuiteVersion, &NuiItemSuite());
  suites.Register(kLmNuiListSuite, kLmNuiListSuiteVersion, &NuiListSuite());
  suites.Register(kLmNuiEntrySuite, kLmNuiEntrySuiteVersion, &NuiEntrySuite());
  suites.Register(kLmNuiNotifierSuite, kLmNuiNotifierSuiteVersion, &NuiNotifierSuite());
  suites.Register(kLmNuiTrackerSuite, kLmNuiTrackerSuiteVersion, &NuiTrackerSuite());
  suites.Register(kLmNuiDrawerSuite, kLmNuiDrawerSuiteVersion, &NuiDrawerSuite());
}

void UnregisterNuiSuites(BasicSuite& suites) {
  // Each name and version must match a pair in RegisterNuiSuites; a suite added there needs its
  // line here too.
  suites.Unregister(kLmNuiDialogSuite, kLmNuiDialogSuiteVersion);
  suites.Unregister(kLmNuiItemSuite, kLmNuiItemSuiteVersion);
  suites.Unregister(kLmNuiListSuite, kLmNuiListSuiteVersion);
  suites.Unregister(kLmNuiEntrySuite, kLmNuiEntrySuiteVersion);
  suites.Unregister(kLmNuiNotifierSuite, kLmNuiNotifierSuiteVersion);
  suites.Unregister(kLmNuiTrackerSuite, kLmNuiTrackerSuiteVersion);
  suites.Unregister(kLmNuiDrawerSuite, kLmNuiDrawerSuiteVersion);
}

}  // namespace host::ui
