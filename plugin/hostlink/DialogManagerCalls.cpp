/*
 * Wraps the slots of the host's dialog suites in plain functions. A wrapper fetches its suite from
 * Suites() and names a slot by member pointer; Call or Do then tests both and either makes the
 * call or gives the fallback. Nothing is kept here between calls, so the state lies with the host,
 * behind the handles that callers pass in. Overloads of one name are told apart by handle type,
 * which also decides the suite. PickColor is the exception: it runs several slots in a fixed order
 * and must give back the objects it makes.
 */
#include "hostlink/DialogManagerCalls.h"

#include <cstring>

#include "hostlink/HostLink.h"

namespace nui {
namespace {

// Calls the slot when the suite has it, else gives fallback.
template <class Suite, class Slot, class Result, class... Args>
Result Call(const Suite* suite, Slot Suite::*slot, Result fallback, Args... args) {
  // The suite is tested before the slot, because the slot is read through the suite pointer.
  // Result is deduced from fallback alone, so the type written at the call site, such as
  // int32_t{...} or LmBool{0}, is also the type to which the host's answer is cast.
  if (suite == nullptr || suite->*slot == nullptr) return fallback;
  return static_cast<Result>((suite->*slot)(args...));
}

// The form for slots without a useful answer: whatever the slot returns is dropped, and a missing
// one makes the call do nothing. Callers of these wrappers therefore get no sign of failure.
template <class Suite, class Slot, class... Args>
void Do(const Suite* suite, Slot Suite::*slot, Args... args) {
  if (suite != nullptr && suite->*slot != nullptr) (suite->*slot)(args...);
}

// These accessors ask Suites() again at each call and hold no pointer, so a wrapper works with the
// suites as they stand at that moment.
const LmNuiDialogSuite* Dialogs() { return Suites().nuiDialog; }
const LmNuiItemSuite* Items() { return Suites().nuiItem; }
const LmNuiListSuite* Lists() { return Suites().nuiList; }
const LmNuiEntrySuite* Entries() { return Suites().nuiEntry; }
const LmNuiNotifierSuite* Notifiers() { return Suites().nuiNotifier; }
const LmNuiTrackerSuite* Trackers() { return Suites().nuiTracker; }
const LmNuiDrawerSuite* Drawers() { return Suites().nuiDrawer; }

// Run before the host is asked, so that a buffer the host never fills reads as an empty text and
// not as leftover bytes. With a maximum of 0 there is no room even for the terminator, and nothing
// is written.
void ClearText(char* buffer, uint32_t maximum) {
  if (buffer != nullptr && maximum > 0) buffer[0] = '\0';
}

}  // namespace

// The fallback is an error code and not an empty answer, so a dialog that could not be run for
// want of the suite is reported to the caller.
int32_t RunModal(LmPluginRef self, const char* name, int32_t templateId, int32_t style,
                 LmNuiDialogInitProc init, void* userData, int32_t options) {
  return Call(Dialogs(), &LmNuiDialogSuite::RunModal, int32_t{kLmErrSuiteMissing}, self, name,
              templateId, style, init, userData, options);
}
// The cast is needed: a bare nullptr would make Result the type std::nullptr_t, to which the
// slot's void* cannot be cast.
void* GetUserData(LmNuiDialog dialog) {
  return Call(Dialogs(), &LmNuiDialogSuite::GetUserData, static_cast<void*>(nullptr), dialog);
}
void SetNotifyCallback(LmNuiDialog dialog, LmNuiDialogNotifyProc proc) {
  Do(Dialogs(), &LmNuiDialogSuite::SetNotifyCallback, dialog, proc);
}
void DefaultNotify(LmNuiDialog dialog, LmNuiNotifier notifier) {
  Do(Dialogs(), &LmNuiDialogSuite::DefaultNotify, dialog, notifier);
}
void SetTrackCallback(LmNuiDialog dialog, LmNuiDialogTrackProc proc) {
  Do(Dialogs(), &LmNuiDialogSuite::SetTrackCallback, dialog, proc);
}
// Any non-zero LmBool counts as true; a missing slot gives false.
bool DefaultTrack(LmNuiDialog dialog, LmNuiTracker tracker) {
  return Call(Dialogs(), &LmNuiDialogSuite::DefaultTrack, LmBool{0}, dialog, tracker) != 0;
}
// 0 means either that no flag is set or that the slot is missing. A caller that adds a flag to the
// answer and writes it back starts from no flags in the second case.
uint32_t GetOptionFlags(LmNuiDialog dialog) {
  return Call(Dialogs(), &LmNuiDialogSuite::GetOptionFlags, uint32_t{0}, dialog);
}
void SetOptionFlags(LmNuiDialog dialog, uint32_t flags) {
  Do(Dialogs(), &LmNuiDialogSuite::SetOptionFlags, dialog, flags);
}
LmNuiItem GetItem(LmNuiDialog dialog, int32_t id) {
  return Call(Dialogs(), &LmNuiDialogSuite::GetItem, LmNuiItem{}, dialog, id);
}
// The arguments that callers have no say in are fixed here, so a group is chosen by the plug-in
// and template number alone.
LmNuiItem CreateItemGroup(LmNuiDialog dialog, LmPluginRef self, int32_t templateId) {
  return Call(Dialogs(), &LmNuiDialogSuite::CreateItemGroup, LmNuiItem{}, dialog, self, "",
              templateId, 0, 0, 0);
}
void MarkForRedraw(LmNuiDialog dialog) { Do(Dialogs(), &LmNuiDialogSuite::MarkForRedraw, dialog); }
void RedrawNow(LmNuiDialog dialog) { Do(Dialogs(), &LmNuiDialogSuite::RedrawNow, dialog); }

void SetDrawCallback(LmNuiItem item, LmNuiItemDrawProc proc) {
  Do(Items(), &LmNuiItemSuite::SetDrawCallback, item, proc);
}
// The same name as the dialog form above: an LmNuiItem leads to the item suite, an LmNuiDialog to
// the dialog suite, and the two take different callback types.
void SetTrackCallback(LmNuiItem item, LmNuiItemTrackProc proc) {
  Do(Items(), &LmNuiItemSuite::SetTrackCallback, item, proc);
}
void SetNotifyCallback(LmNuiItem item, LmNuiItemNotifyProc proc) {
  Do(Items(), &LmNuiItemSuite::SetNotifyCallback, item, proc);
}
void DefaultDraw(LmNuiItem item, LmNuiDrawer drawer) {
  Do(Items(), &LmNuiItemSuite::DefaultDraw, item, drawer);
}
bool DefaultTrack(LmNuiItem item, LmNuiTracker tracker) {
  return Call(Items(), &LmNuiItemSuite::DefaultTrack, LmBool{0}, item, tracker) != 0;
}
void DefaultNotify(LmNuiItem item, LmNuiNotifier notifier) {
  Do(Items(), &LmNuiItemSuite::DefaultNotify, item, notifier);
}
uint32_t GetEventMask(LmNuiItem item) {
  return Call(Items(), &LmNuiItemSuite::GetEventMask, uint32_t{0}, item);
}
void SetEventMask(LmNuiItem item, uint32_t mask) {
  Do(Items(), &LmNuiItemSuite::SetEventMask, item, mask);
}
// A null item is answered here without asking the host, so GetId(GetItem(notifier)) gives -1 when
// the notifier has no item.
int16_t GetId(LmNuiItem item) {
  if (item == nullptr) return -1;
  return Call(Items(), &LmNuiItemSuite::GetId, int16_t{-1}, item);
}
LmNuiDialog GetDialog(LmNuiItem item) {
  return Call(Items(), &LmNuiItemSuite::GetDialog, LmNuiDialog{}, item);
}
LmNuiList GetList(LmNuiItem item) {
  return Call(Items(), &LmNuiItemSuite::GetList, LmNuiList{}, item);
}
void SetStyleFlags(LmNuiItem item, uint32_t flags) {
  Do(Items(), &LmNuiItemSuite::SetStyleFlags, item, flags);
}
// The bool is turned into exactly 1 or 0 of the host's own LmBool type before it crosses the
// boundary.
void Show(LmNuiItem item, bool shown) {
  Do(Items(), &LmNuiItemSuite::Show, item, LmBool(shown ? 1 : 0));
}
bool IsShown(LmNuiItem item) {
  return Call(Items(), &LmNuiItemSuite::IsShown, LmBool{0}, item) != 0;
}
void Enable(LmNuiItem item, bool enabled) {
  Do(Items(), &LmNuiItemSuite::Enable, item, LmBool(enabled ? 1 : 0));
}
void MarkForRedraw(LmNuiItem item) { Do(Items(), &LmNuiItemSuite::MarkForRedraw, item); }
void RedrawNow(LmNuiItem item) { Do(Items(), &LmNuiItemSuite::RedrawNow, item); }
void SetPictureId(LmNuiItem item, int32_t pictureId) {
  Do(Items(), &LmNuiItemSuite::SetPictureId, item, pictureId);
}
void SetFontNumber(LmNuiItem item, int32_t font) {
  Do(Items(), &LmNuiItemSuite::SetFontNumber, item, font);
}
void SetText(LmNuiItem item, const char* text) {
  Do(Items(), &LmNuiItemSuite::SetText, item, text);
}
// Clearing has to come first, since afterwards it would wipe the text just read. An empty result
// does not tell an empty control from one that could not be read.
void GetText(LmNuiItem item, char* buffer, uint32_t maximum) {
  ClearText(buffer, maximum);
  Do(Items(), &LmNuiItemSuite::GetText, item, buffer, maximum);
}
void SetMaxTextLength(LmNuiItem item, int32_t length) {
  Do(Items(), &LmNuiItemSuite::SetMaxTextLength, item, length);
}
void SetNumberFormat(LmNuiItem item, int32_t format) {
  Do(Items(), &LmNuiItemSuite::SetNumberFormat, item, format);
}
void SetBoolean(LmNuiItem item, bool value) {
  Do(Items(), &LmNuiItemSuite::SetBoolean, item, LmBool(value ? 1 : 0));
}
bool GetBoolean(LmNuiItem item) {
  return Call(Items(), &LmNuiItemSuite::GetBoolean, LmBool{0}, item) != 0;
}
void SetInteger(LmNuiItem item, int32_t value) {
  Do(Items(), &LmNuiItemSuite::SetInteger, item, value);
}
// 0 may be the control's value or the sign of a missing slot; the caller cannot tell which.
int32_t GetInteger(LmNuiItem item) {
  return Call(Items(), &LmNuiItemSuite::GetInteger, int32_t{0}, item);
}
void SetMinInteger(LmNuiItem item, int32_t minimum) {
  Do(Items(), &LmNuiItemSuite::SetMinInteger, item, minimum);
}
void SetMaxInteger(LmNuiItem item, int32_t maximum) {
  Do(Items(), &LmNuiItemSuite::SetMaxInteger, item, maximum);
}
void SetSliderStep(LmNuiItem item, float step) {
  Do(Items(), &LmNuiItemSuite::SetSliderStep, item, step);
}

// The answer is handled as an LmErr and then cast to 16 bits, so a code comes through unchanged
// only if it fits an int16_t.
int16_t FillFromMenu(LmNuiList list, LmPluginRef self, int32_t menuId) {
  return static_cast<int16_t>(
      Call(Lists(), &LmNuiListSuite::FillFromMenu, LmErr{kLmErrSuiteMissing}, list, self, menuId));
}
LmNuiEntry InsertEntry(LmNuiList list, int32_t index) {
  return Call(Lists(), &LmNuiListSuite::InsertEntry, LmNuiEntry{}, list, index);
}
LmNuiEntry EntryAt(LmNuiList list, int32_t index) {
  return Call(Lists(), &LmNuiListSuite::EntryAt, LmNuiEntry{}, list, index);
}
LmNuiEntry SelectedEntry(LmNuiList list) {
  return Call(Lists(), &LmNuiListSuite::SelectedEntry, LmNuiEntry{}, list);
}
// As with GetId, null is caught here, so GetIndex(SelectedEntry(list)) gives -1 when the list
// hands back no entry.
int32_t GetIndex(LmNuiEntry entry) {
  if (entry == nullptr) return -1;
  return Call(Entries(), &LmNuiEntrySuite::GetIndex, int32_t{-1}, entry);
}
void SetId(LmNuiEntry entry, int32_t id) { Do(Entries(), &LmNuiEntrySuite::SetId, entry, id); }
void Select(LmNuiEntry entry) { Do(Entries(), &LmNuiEntrySuite::Select, entry); }
void SetText(LmNuiEntry entry, const char* text) {
  Do(Entries(), &LmNuiEntrySuite::SetText, entry, text);
}
void GetText(LmNuiEntry entry, char* buffer, uint32_t maximum) {
  ClearText(buffer, maximum);
  Do(Entries(), &LmNuiEntrySuite::GetText, entry, buffer, maximum);
}

LmNuiItem GetItem(LmNuiNotifier notifier) {
  return Call(Notifiers(), &LmNuiNotifierSuite::GetItem, LmNuiItem{}, notifier);
}
// A caller that compares the name with a known type finds an empty text when the host gives none,
// so no stale name can match.
void GetTypeName(LmNuiNotifier notifier, char* buffer, uint32_t maximum) {
  ClearText(buffer, maximum);
  Do(Notifiers(), &LmNuiNotifierSuite::GetTypeName, notifier, buffer, maximum);
}
int32_t GetEventCode(LmNuiTracker tracker) {
  return Call(Trackers(), &LmNuiTrackerSuite::GetEventCode, int32_t{0}, tracker);
}
bool IsModifierHeld(LmNuiTracker tracker, uint32_t mask) {
  return Call(Trackers(), &LmNuiTrackerSuite::IsModifierHeld, LmBool{0}, tracker, mask) != 0;
}
// The slot writes through a pointer and Do reports nothing, so the rectangle starts as all zeros;
// that is what the caller gets when the slot is missing.
LmRect GetBounds(LmNuiDrawer drawer) {
  LmRect bounds{0, 0, 0, 0};
  Do(Drawers(), &LmNuiDrawerSuite::GetBounds, drawer, &bounds);
  return bounds;
}
void SetStandardColor(LmNuiDrawer drawer, int32_t index) {
  Do(Drawers(), &LmNuiDrawerSuite::SetStandardColor, drawer, index);
}
// The 16-bit components go to the host as they are. PickColor works with 8-bit ones, and no
// scaling between the two happens here.
void SetRgbColor(LmNuiDrawer drawer, uint16_t red, uint16_t green, uint16_t blue) {
  Do(Drawers(), &LmNuiDrawerSuite::SetRgbColor, drawer, red, green, blue);
}
void Line(LmNuiDrawer drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Do(Drawers(), &LmNuiDrawerSuite::Line, drawer, x1, y1, x2, y2);
}
// The suite wants an address. Do copies its arguments, but here that copies only the pointer, so
// the host sees the caller's own rectangle.
void FrameRect(LmNuiDrawer drawer, const LmRect& rect) {
  Do(Drawers(), &LmNuiDrawerSuite::FrameRect, drawer, &rect);
}
void FillRect(LmNuiDrawer drawer, const LmRect& rect) {
  Do(Drawers(), &LmNuiDrawerSuite::FillRect, drawer, &rect);
}
void ClearRect(LmNuiDrawer drawer, const LmRect& rect) {
  Do(Drawers(), &LmNuiDrawerSuite::ClearRect, drawer, &rect);
}

// false also covers a missing chooser, so path is to be used only after true.
bool ChooseFolder(const char* prompt, char* path, uint32_t size) {
  return Call(Suites().nuiBasic, &LmNuiBasicSuite::ChooseFolder, LmBool{0}, prompt, int32_t{0},
              path, size) != 0;
}

int32_t PickColor(const char* prompt, uint8_t* red, uint8_t* green, uint8_t* blue) {
  const LmColorSpaceSuite* colors = Suites().colorSpace;
  const LmZStringSuite* texts = Suites().zstrings;
  // Each colour slot used below is tested before anything is made, so no later step can stop for a
  // missing one with a colour still held. The string suite is left out of this test because the
  // picker can be called without a prompt.
  if (colors == nullptr || colors->Make == nullptr || colors->Free == nullptr ||
      colors->StuffComponents == nullptr || colors->ExtractComponents == nullptr ||
      colors->PickColor == nullptr) {
    return kLmErrSuiteMissing;
  }
  LmColor color = nullptr;
  LmErr result = colors->Make(&color);
  // A Make that reports success but gives no colour becomes kLmErrParam, since a result of 0 would
  // tell the caller that a colour was picked.
  if (result != kLmNoError || color == nullptr) return result != kLmNoError ? result : kLmErrParam;
  result = colors->StuffComponents(color, kLmColorSpaceRGB, *red, *green, *blue, 0);
  LmZString text = nullptr;
  // Without the string suite text stays null and the picker is still called; a prompt that fails
  // to be made, however, stops it through result.
  if (result == kLmNoError && texts != nullptr && texts->MakeFromText != nullptr) {
    result = texts->MakeFromText(prompt, static_cast<uint32_t>(std::strlen(prompt)), &text);
  }
  // Each step runs only while result is still kLmNoError, so the first failure, or the user's
  // cancel, is what the function returns.
  if (result == kLmNoError) result = colors->PickColor(color, text);
  // text can be non-null only if texts made it, so texts needs no second test. Release does, as
  // nothing has checked it yet. This runs after a cancel too.
  if (text != nullptr && texts->Release != nullptr) texts->Release(text);
  if (result == kLmNoError) {
    // The components are read into locals, so a failing extraction leaves the caller's colour as
    // it was. RGB fills three of them; the fourth is there because the slot takes four.
    uint8_t r = 0, g = 0, b = 0, unused = 0;
    result = colors->ExtractComponents(color, kLmColorSpaceRGB, &r, &g, &b, &unused);
    if (result == kLmNoError) {
      *red = r;
      *green = g;
      *blue = b;
    }
  }
  // Every path from a successful Make leads here. A return added in between would have to free the
  // colour itself.
  colors->Free(color);
  return result;
}

}  // namespace nui
