// The module's calls into the host's dialog manager (the NUI suites) and the colour picker, one
// small function per operation over the suites of HostLink. A missing suite or slot is refused
// quietly with the empty answer (null, 0, false, an empty text), so that a control the host
// cannot give is skipped like a control that cannot be found.
#ifndef VITRINE_PLUGIN_HOSTLINK_DIALOGMANAGERCALLS_H
#define VITRINE_PLUGIN_HOSTLINK_DIALOGMANAGERCALLS_H

#include <cstdint>

#include "sdk/LmDialogSuites.h"
#include "sdk/LmTypes.h"

namespace nui {

// ---- Dialogs
int32_t RunModal(LmPluginRef self, const char* name, int32_t templateId, int32_t style,
                 LmNuiDialogInitProc init, void* userData, int32_t options);
void* GetUserData(LmNuiDialog dialog);
void SetNotifyCallback(LmNuiDialog dialog, LmNuiDialogNotifyProc proc);
void DefaultNotify(LmNuiDialog dialog, LmNuiNotifier notifier);
void SetTrackCallback(LmNuiDialog dialog, LmNuiDialogTrackProc proc);
bool DefaultTrack(LmNuiDialog dialog, LmNuiTracker tracker);
uint32_t GetOptionFlags(LmNuiDialog dialog);
void SetOptionFlags(LmNuiDialog dialog, uint32_t flags);
LmNuiItem GetItem(LmNuiDialog dialog, int32_t id);
LmNuiItem CreateItemGroup(LmNuiDialog dialog, LmPluginRef self, int32_t templateId);
void MarkForRedraw(LmNuiDialog dialog);
void RedrawNow(LmNuiDialog dialog);

// ---- Items
void SetDrawCallback(LmNuiItem item, LmNuiItemDrawProc proc);
void SetTrackCallback(LmNuiItem item, LmNuiItemTrackProc proc);
void SetNotifyCallback(LmNuiItem item, LmNuiItemNotifyProc proc);
void DefaultDraw(LmNuiItem item, LmNuiDrawer drawer);
bool DefaultTrack(LmNuiItem item, LmNuiTracker tracker);
void DefaultNotify(LmNuiItem item, LmNuiNotifier notifier);
uint32_t GetEventMask(LmNuiItem item);
void SetEventMask(LmNuiItem item, uint32_t mask);
int16_t GetId(LmNuiItem item);  // -1 without an item
LmNuiDialog GetDialog(LmNuiItem item);
LmNuiList GetList(LmNuiItem item);
void SetStyleFlags(LmNuiItem item, uint32_t flags);
void Show(LmNuiItem item, bool shown);
bool IsShown(LmNuiItem item);
void Enable(LmNuiItem item, bool enabled);
void MarkForRedraw(LmNuiItem item);
void RedrawNow(LmNuiItem item);
void SetPictureId(LmNuiItem item, int32_t pictureId);
void SetFontNumber(LmNuiItem item, int32_t font);
void SetText(LmNuiItem item, const char* text);
// Empty text when it cannot be read.
void GetText(LmNuiItem item, char* buffer, uint32_t maximum);
void SetMaxTextLength(LmNuiItem item, int32_t length);
void SetNumberFormat(LmNuiItem item, int32_t format);
void SetBoolean(LmNuiItem item, bool value);
bool GetBoolean(LmNuiItem item);
void SetInteger(LmNuiItem item, int32_t value);
int32_t GetInteger(LmNuiItem item);
void SetMinInteger(LmNuiItem item, int32_t minimum);
void SetMaxInteger(LmNuiItem item, int32_t maximum);
void SetSliderStep(LmNuiItem item, float step);

// ---- Lists and entries
int16_t FillFromMenu(LmNuiList list, LmPluginRef self, int32_t menuId);
LmNuiEntry InsertEntry(LmNuiList list, int32_t index);
LmNuiEntry EntryAt(LmNuiList list, int32_t index);
LmNuiEntry SelectedEntry(LmNuiList list);
int32_t GetIndex(LmNuiEntry entry);  // -1 without an entry
void SetId(LmNuiEntry entry, int32_t id);
void Select(LmNuiEntry entry);
void SetText(LmNuiEntry entry, const char* text);
void GetText(LmNuiEntry entry, char* buffer, uint32_t maximum);

// ---- Notifiers, trackers and drawers
LmNuiItem GetItem(LmNuiNotifier notifier);
void GetTypeName(LmNuiNotifier notifier, char* buffer, uint32_t maximum);
int32_t GetEventCode(LmNuiTracker tracker);
bool IsModifierHeld(LmNuiTracker tracker, uint32_t mask);
LmRect GetBounds(LmNuiDrawer drawer);
void SetStandardColor(LmNuiDrawer drawer, int32_t index);
void SetRgbColor(LmNuiDrawer drawer, uint16_t red, uint16_t green, uint16_t blue);
void Line(LmNuiDrawer drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void FrameRect(LmNuiDrawer drawer, const LmRect& rect);
void FillRect(LmNuiDrawer drawer, const LmRect& rect);
void ClearRect(LmNuiDrawer drawer, const LmRect& rect);

// ---- The basic suite's folder chooser: true when a folder was chosen into path.
bool ChooseFolder(const char* prompt, char* path, uint32_t size);

// ---- The host's colour picker over an 8-bit RGB colour, through the colour space and string
// suites: 0 and the picked colour in red, green and blue; kLmPickerCanceled when the user
// cancelled; another non-zero result when the colour or the prompt could not be made. The colour
// changes only on 0.
int32_t PickColor(const char* prompt, uint8_t* red, uint8_t* green, uint8_t* blue);

}  // namespace nui

#endif  // VITRINE_PLUGIN_HOSTLINK_DIALOGMANAGERCALLS_H
