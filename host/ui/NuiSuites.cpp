/*
 * Builds the function tables through which a module reads and changes dialogs, items, lists and
 * entries, and draws. A table slot is either a Field accessor for one member of a record or a
 * small function that checks its handle and passes the call on to the model, the event functions
 * or the dialog manager. Dialog, item, list and entry handles go through Live, so a null or stale
 * one reads as a fallback value and is not written; notifiers, trackers and drawers are only
 * compared with null, since they are no LiveObjects. RegisterNuiSuites publishes the tables under
 * their names and versions, and UnregisterNuiSuites withdraws the same set.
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
    // The result converts to T, which the callers name explicitly, so a body may return a related
    // type, such as a plain pointer for a handle.
    return body();
  } catch (...) {
    // Nothing is rolled back: what body changed before it threw stays changed.
    return fallback;
  }
}

// The form for operations without a result, picked because it takes a single argument. The module
// gets no sign that the operation failed.
template <class Body>
void Guard(Body body) {
  try {
    body();
  } catch (...) {
  }
}

// The slots that only read or set one field of a record: a null or dead handle reads as
// fallback and is not written.
template <auto Member>
struct Field;
// Takes the member pointer apart into record and value type, so that naming the member is enough.
// The functions are static and capture nothing, so their addresses fit the plain function pointers
// of the suite tables.
template <class Record, class Value, Value Record::*Member>
struct Field<Member> {
  // Only stores the value: setting a minimum does not clamp the current number, and setting a
  // number format does not rewrite the text. A member that needs such follow-up work gets a
  // function of its own, as ItemSetMaxTextLength does.
  static void Set(Record* handle, Value value) {
    handle = Live(handle);
    if (handle) handle->*Member = value;
  }
  // The fallback is a template argument because the slot's signature has no room for it. By
  // default it is zero or null; the item id passes -1 instead, the value that marks an item
  // without an id.
  template <Value fallback = Value{}>
  static Value Get(Record* handle) {
    handle = Live(handle);
    return handle ? handle->*Member : fallback;
  }
};

// ---- Dialog suite ----------------------------------------------------------------------------

int32_t DialogRunModal(LmPluginRef self, const char* name, int32_t templateId, int32_t style,
                       LmNuiDialogInitProc init, void* userData, int32_t options) {
  return Guard<int32_t>(-1, [&] {
    DialogManager* manager = DialogManager::Current();
    // The braces give this return the same type as the one below, which a lambda with a deduced
    // return type requires. A missing manager and an exception both come out as -1.
    if (manager == nullptr) return int32_t{-1};
    return manager->RunModal(self, name, templateId, style, init, userData, options);
  });
}

// Lets a module's own notify callback fall back on the standard reaction. The notifier has to
// exist still: Live cannot check it, only null is caught.
void DialogDefaultNotifyTrampoline(LmNuiDialog dialog, LmNuiNotifier notifier) {
  dialog = Live(dialog);
  if (dialog && notifier) Guard([&] { DialogDefaultNotify(*dialog, *notifier); });
}

LmBool DialogDefaultTrackTrampoline(LmNuiDialog dialog, LmNuiTracker tracker) {
  dialog = Live(dialog);
  // A dead dialog, a null tracker and an exception all look to the module like a false from
  // DialogDefaultTrack.
  if (!dialog || !tracker) return 0;
  return Guard<LmBool>(0, [&] { return LmBool(DialogDefaultTrack(*dialog, *tracker)); });
}

LmNuiItem DialogGetItem(LmNuiDialog dialog, int32_t id) {
  dialog = Live(dialog);
  return dialog ? dialog->Find(id) : nullptr;
}

// Only the dialog, the plug-in and the template id take part; the other parameters are there to
// match the slot's signature.
LmNuiItem DialogCreateItemGroup(LmNuiDialog dialog, LmPluginRef self, const char* name,
                                int32_t templateId, int32_t, int32_t, int32_t) {
  dialog = Live(dialog);
  if (!dialog || !dialog->manager) return nullptr;
  return Guard<LmNuiItem>(
      nullptr, [&] { return dialog->manager->CreateItemGroup(*dialog, self, templateId); });
}

// Only counts the request and draws nothing, whereas DialogRedrawNow goes on to the manager at
// once.
void DialogMarkForRedraw(LmNuiDialog dialog) {
  dialog = Live(dialog);
  if (dialog) ++dialog->markCount;
}

void DialogRedrawNow(LmNuiDialog dialog) {
  dialog = Live(dialog);
  if (!dialog) return;
  ++dialog->redrawCount;
  // The null item means that no single item is singled out. The count above has risen even when
  // there is no manager or the redraw throws.
  if (dialog->manager) Guard([&] { dialog->manager->RedrawNow(*dialog, nullptr); });
}

// ---- Item suite ------------------------------------------------------------------------------

void ItemDefaultDrawTrampoline(LmNuiItem item, LmNuiDrawer drawer) {
  item = Live(item);
  if (item && drawer) Guard([&] { ItemDefaultDraw(*item, *drawer); });
}

LmBool ItemDefaultTrackTrampoline(LmNuiItem item, LmNuiTracker tracker) {
  item = Live(item);
  if (!item || !tracker) return 0;
  return Guard<LmBool>(0, [&] { return LmBool(ItemDefaultTrack(*item, *tracker)); });
}

void ItemDefaultNotifyTrampoline(LmNuiItem item, LmNuiNotifier notifier) {
  item = Live(item);
  if (item && notifier) Guard([&] { ItemDefaultNotify(*item, *notifier); });
}

// The item keeps ownership of the list. An item without one gives null, which the list functions
// accept like a dead handle: ListCount then gives 0.
LmNuiList ItemGetList(LmNuiItem item) {
  item = Live(item);
  return item ? item->list.get() : nullptr;
}
void ItemShow(LmNuiItem item, LmBool shown) {
  item = Live(item);
  if (!item) return;
  item->isShown = shown != 0;
  // A hidden field keeps no focus: the user cannot type into what is not shown.
  Dialog* dialog = item->dialog;
  // The focused item is tested, not the one being changed, because hiding a group also hides the
  // fields inside it. Dropping the focus commits the field that loses it, so the module's notify
  // callback can run before this call returns; isShown is already set by then.
  if (dialog && dialog->focus && !dialog->focus->IsVisible()) {
    Guard([&] { FocusItem(*dialog, nullptr); });
  }
}

// Answers for the item and its groups together: after ItemShow(item, 1) inside a hidden group this
// still gives 0.
LmBool ItemIsShown(LmNuiItem item) {
  item = Live(item);
  return item && item->IsVisible() ? 1 : 0;
}

void ItemEnable(LmNuiItem item, LmBool enabled) {
  item = Live(item);
  if (!item) return;
  item->isEnabled = enabled != 0;
  Dialog* dialog = item->dialog;
  // Compares only the item itself with the focus, without looking at groups; ItemIsEnabled
  // likewise reads just the item's own flag. As in ItemShow, clearing the focus may commit an edit
  // and so call back into the module.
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
  ++item->redrawCount;
  if (item->dialog && item->dialog->manager) {
    // The item goes along here, so the manager can tell this request from one for the whole
    // dialog.
    Guard([&] { item->dialog->manager->RedrawNow(*item->dialog, item); });
  }
}

void ItemSetText(LmNuiItem item, const char* text) {
  item = Live(item);
  // Null counts as empty text, since a std::string must not be built from a null pointer.
  if (item) Guard([&] { item->SetText(text ? text : ""); });
}

void ItemGetText(LmNuiItem item, char* buffer, uint32_t maximum) {
  item = Live(item);
  if (!item) {
    // A dead item still yields an empty string, so the module does not go on to read an
    // uninitialised buffer.
    CopyOut("", buffer, maximum);
    return;
  }
  // The maximum includes the closing NUL: with 4, the text "abcdef" arrives as "abc".
  Guard([&] { CopyOut(item->text, buffer, maximum); });
}

void ItemSetMaxTextLength(LmNuiItem item, int32_t length) {
  item = Live(item);
  if (!item) return;
  // Every negative length is stored as -1, the one value that means no limit; 0 stays a limit.
  item->maxTextLength = length < 0 ? -1 : length;
  // Setting the text to itself applies the new limit at once: "abcdef" with a length of 4 becomes
  // "abcd", and the caret moves to the end. SetText thus receives a reference to the very string
  // it changes and has to cope with that.
  Guard([&] { item->SetText(item->text); });
}

void ItemSetBoolean(LmNuiItem item, LmBool value) {
  item = Live(item);
  if (!item) return;
  item->boolean = value != 0;
  // Keeps the number in step with the flag, so the suite's integer getter reads 1 for a ticked
  // box, even if the module passed 5 as its true value. No notification is sent.
  item->value = item->boolean ? 1 : 0;
}

LmBool ItemGetBoolean(LmNuiItem item) {
  item = Live(item);
  return item && item->boolean ? 1 : 0;
}

void ItemSetInteger(LmNuiItem item, int32_t value) {
  item = Live(item);
  // Goes through SetInteger rather than a plain Field setter, because the text or the slider
  // limits have to follow the number. Reading needs no such step, so the table uses Field for it.
  if (item) Guard([&] { item->SetInteger(value); });
}

// ---- List and entry suites -------------------------------------------------------------------

LmErr ListFillFromMenu(LmNuiList list, LmPluginRef self, int32_t menuId) {
  list = Live(list);
  // The menu is loaded by the manager, which is reached only through the list's item and its
  // dialog, so every link of that chain must be there.
  if (!list || !list->owner || !list->owner->dialog || !list->owner->dialog->manager) {
    return kLmErrParam;
  }
  return Guard<LmErr>(
      kLmErrParam, [&] { return list->owner->dialog->manager->FillFromMenu(*list, self, menuId); });
}

LmNuiEntry ListInsertEntry(LmNuiList list, int32_t index) {
  list = Live(list);
  if (!list) return nullptr;
  // The new entry belongs to the list and starts empty; the module fills it through the entry
  // suite. Its handle goes dead once the list destroys the entry.
  return Guard<LmNuiEntry>(nullptr, [&] { return list->Insert(index); });
}

LmNuiEntry ListEntryAt(LmNuiList list, int32_t index) {
  list = Live(list);
  return list ? list->At(index) : nullptr;
}
int32_t ListCount(LmNuiList list) {
  list = Live(list);
  return list ? static_cast<int32_t>(list->entries.size()) : 0;
}

int32_t EntryGetIndex(LmNuiEntry entry) {
  entry = Live(entry);
  // The position is looked up on each call, not stored, so it follows later changes: the entry at
  // 1 is at 2 after an insertion at 0.
  return entry && entry->list ? entry->list->IndexOf(entry) : -1;
}
void EntrySelect(LmNuiEntry entry) {
  entry = Live(entry);
  if (!entry || !entry->list) return;
  entry->list->selected = entry;
  // The popup's value mirrors the selected index, so both ways of reading the choice agree. Unlike
  // ChooseEntry, this sends no notification.
  if (entry->list->owner) entry->list->owner->value = entry->list->IndexOf(entry);
}
void EntrySetText(LmNuiEntry entry, const char* text) {
  entry = Live(entry);
  if (entry) Guard([&] { entry->text = text ? text : ""; });
}
void EntryGetText(LmNuiEntry entry, char* buffer, uint32_t maximum) {
  entry = Live(entry);
  // Both branches must be std::string, so the text is copied first; that copy may throw, which is
  // why it is made inside Guard. A dead entry gives an empty string.
  Guard([&] { CopyOut(entry ? entry->text : std::string(), buffer, maximum); });
}

// ---- Notifier and tracker suites -------------------------------------------------------------

LmNuiItem NotifierGetItem(LmNuiNotifier notifier) { return notifier ? notifier->item : nullptr; }

LmBool NotifierIsType(LmNuiNotifier notifier, const char* typeName) {
  if (!notifier || !typeName) return 0;
  // The whole name has to match, but its case does not matter.
  return platform::CompareTextIgnoringCase(notifier->type.c_str(), typeName) == 0 ? 1 : 0;
}

void NotifierGetTypeName(LmNuiNotifier notifier, char* buffer, uint32_t maximum) {
  Guard([&] { CopyOut(notifier ? notifier->type : std::string(), buffer, maximum); });
}

int32_t TrackerGetEventCode(LmNuiTracker tracker) { return tracker ? tracker->code : 0; }
LmBool TrackerIsEventCode(LmNuiTracker tracker, int32_t code) {
  // A null tracker matches no code, not even 0, although TrackerGetEventCode gives 0 for it.
  return tracker && tracker->code == code ? 1 : 0;
}
LmBool TrackerIsModifierHeld(LmNuiTracker tracker, uint32_t mask) {
  if (!tracker) return 0;
  // The tracker knows a single held state, so it does not matter which bit of kLmNuiModifierMask
  // the caller asks for. A mask with none of these bits gives 0 even while the key is down.
  return (mask & kLmNuiModifierMask) != 0 && tracker->isModifierHeld ? 1 : 0;
}

// ---- Drawer suite ----------------------------------------------------------------------------

void DrawerGetBounds(LmNuiDrawer drawer, LmRect* bounds) {
  // A null drawer still fills the rectangle, with zeros, so the caller reads an empty area.
  if (!bounds) return;
  *bounds = drawer ? drawer->Bounds() : LmRect{0, 0, 0, 0};
}
// This and the drawing slots below forward to the front end's virtual surface. Live cannot vet a
// drawer, so the caller must pass one that still exists.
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
  // A null rectangle drops the operation; it does not stand for the whole surface.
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
  // The slots are filled by position, so their order must follow the suite's declaration. Swapping
  // two with the same signature, such as DialogMarkForRedraw and DialogRedrawNow, would still
  // compile and make the module call the wrong one.
  static const LmNuiDialogSuite suite = {DialogRunModal,
                                         Field<&LmNuiDialogRec::userData>::Get<>,
                                         Field<&LmNuiDialogRec::notifyProc>::Set,
                                         DialogDefaultNotifyTrampoline,
                                         Field<&LmNuiDialogRec::trackProc>::Set,
                                         DialogDefaultTrackTrampoline,
                                         Field<&LmNuiDialogRec::optionFlags>::Get<>,
                                         Field<&LmNuiDialogRec::optionFlags>::Set,
                                         DialogGetItem,
                                         DialogCreateItemGroup,
                                         DialogMarkForRedraw,
                                         DialogRedrawNow};
  return suite;
}

const LmNuiItemSuite& NuiItemSuite() {
  // Order matters here as well: ItemShow and ItemEnable, for example, have the same signature. The
  // limits are stored one by one without being compared, so the module may set them in either
  // order.
  static const LmNuiItemSuite suite = {Field<&LmNuiItemRec::drawProc>::Set,
                                       Field<&LmNuiItemRec::trackProc>::Set,
                                       Field<&LmNuiItemRec::notifyProc>::Set,
                                       ItemDefaultDrawTrampoline,
                                       ItemDefaultTrackTrampoline,
                                       ItemDefaultNotifyTrampoline,
                                       Field<&LmNuiItemRec::eventMask>::Get<>,
                                       Field<&LmNuiItemRec::eventMask>::Set,
                                       Field<&LmNuiItemRec::id>::Get<int16_t{-1}>,
                                       Field<&LmNuiItemRec::dialog>::Get<>,
                                       ItemGetList,
                                       Field<&LmNuiItemRec::styleFlags>::Get<>,
                                       Field<&LmNuiItemRec::styleFlags>::Set,
                                       ItemShow,
                                       ItemIsShown,
                                       ItemEnable,
                                       ItemIsEnabled,
                                       ItemMarkForRedraw,
                                       ItemRedrawNow,
                                       Field<&LmNuiItemRec::pictureId>::Set,
                                       Field<&LmNuiItemRec::fontNumber>::Set,
                                       ItemSetText,
                                       ItemGetText,
                                       ItemSetMaxTextLength,
                                       Field<&LmNuiItemRec::numberFormat>::Set,
                                       ItemSetBoolean,
                                       ItemGetBoolean,
                                       ItemSetInteger,
                                       Field<&LmNuiItemRec::value>::Get<>,
                                       Field<&LmNuiItemRec::minimum>::Set,
                                       Field<&LmNuiItemRec::maximum>::Set,
                                       Field<&LmNuiItemRec::sliderStep>::Set};
  return suite;
}

const LmNuiListSuite& NuiListSuite() {
  // The selected entry reads as null when nothing is selected as well as when the list is dead.
  static const LmNuiListSuite suite = {ListFillFromMenu, ListInsertEntry, ListEntryAt,
                                       Field<&LmNuiListRec::selected>::Get<>, ListCount};
  return suite;
}

const LmNuiEntrySuite& NuiEntrySuite() {
  static const LmNuiEntrySuite suite = {EntryGetIndex, Field<&LmNuiEntryRec::id>::Set, EntrySelect,
                                        EntrySetText, EntryGetText};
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

// The tables are function-local statics, built on first use and kept at the same address until the
// process ends, so the pointers handed over here stay valid however often the suites are
// registered.
void RegisterNuiSuites(BasicSuite& suites) {
  suites.Register(kLmNuiDialogSuite, kLmNuiDialogSuiteVersion, &NuiDialogSuite());
  suites.Register(kLmNuiItemSuite, kLmNuiItemSuiteVersion, &NuiItemSuite());
  suites.Register(kLmNuiListSuite, kLmNuiListSuiteVersion, &NuiListSuite());
  suites.Register(kLmNuiEntrySuite, kLmNuiEntrySuiteVersion, &NuiEntrySuite());
  suites.Register(kLmNuiNotifierSuite, kLmNuiNotifierSuiteVersion, &NuiNotifierSuite());
  suites.Register(kLmNuiTrackerSuite, kLmNuiTrackerSuiteVersion, &NuiTrackerSuite());
  suites.Register(kLmNuiDrawerSuite, kLmNuiDrawerSuiteVersion, &NuiDrawerSuite());
}

// Has to name the same pairs of name and version as RegisterNuiSuites; a suite added there needs
// its line here too. Only the registrations go, the tables themselves remain.
void UnregisterNuiSuites(BasicSuite& suites) {
  suites.Unregister(kLmNuiDialogSuite, kLmNuiDialogSuiteVersion);
  suites.Unregister(kLmNuiItemSuite, kLmNuiItemSuiteVersion);
  suites.Unregister(kLmNuiListSuite, kLmNuiListSuiteVersion);
  suites.Unregister(kLmNuiEntrySuite, kLmNuiEntrySuiteVersion);
  suites.Unregister(kLmNuiNotifierSuite, kLmNuiNotifierSuiteVersion);
  suites.Unregister(kLmNuiTrackerSuite, kLmNuiTrackerSuiteVersion);
  suites.Unregister(kLmNuiDrawerSuite, kLmNuiDrawerSuiteVersion);
}

}  // namespace host::ui
