/* The host's dialog manager: the NUI suites. Dialogs, items, lists, entries, notifiers, trackers
 * and drawers are references that the dialog manager owns; the module never frees them. A lookup
 * that finds nothing gives null. */
#ifndef LM_SDK_DIALOG_SUITES_H
#define LM_SDK_DIALOG_SUITES_H

#include "sdk/LmTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kLmNuiBasicSuite "NUI Basic Suite"
#define kLmNuiBasicSuiteVersion 5
#define kLmNuiTrackerSuite "NUI Tracker Suite"
#define kLmNuiTrackerSuiteVersion 1
#define kLmNuiHostSuite "NUI Host Suite"
#define kLmNuiHostSuiteVersion 2
#define kLmNuiDialogSuite "NUI Dialog Suite"
#define kLmNuiDialogSuiteVersion 5
#define kLmNuiItemSuite "NUI Item Suite"
#define kLmNuiItemSuiteVersion 4
#define kLmNuiNotifierSuite "NUI Notifier Suite"
#define kLmNuiNotifierSuiteVersion 1
#define kLmNuiListSuite "NUI List Suite"
#define kLmNuiListSuiteVersion 1
#define kLmNuiEntrySuite "NUI Entry Suite"
#define kLmNuiEntrySuiteVersion 2
#define kLmNuiDrawerSuite "NUI Drawer Suite"
#define kLmNuiDrawerSuiteVersion 3

/* Notification types, and the custom item classes that templates may use (compared ignoring
 * case: resource compilers store class names in upper case). */
#define kLmNuiUserChangedNotifier "NUI User Changed Notifier"
#define kLmNuiOutOfBoundsNotifier "NUI Number Out Of Bounds Notifier"
#define kLmNuiSliderType "NUI Slider Type"
#define kLmNuiFrameType "NUI Frame Type"

typedef struct LmNuiDialogRec* LmNuiDialog;
typedef struct LmNuiItemRec* LmNuiItem;
typedef struct LmNuiListRec* LmNuiList;
typedef struct LmNuiEntryRec* LmNuiEntry;
typedef struct LmNuiNotifierRec* LmNuiNotifier;
typedef struct LmNuiTrackerRec* LmNuiTracker;
typedef struct LmNuiDrawerRec* LmNuiDrawer;

/* Tracker event codes: a positive code and its negation are the two halves of one gesture. */
enum {
  kLmNuiEventMouseDown = 2,
  kLmNuiEventMouseUp = -2,
  kLmNuiEventMouseMove = -1, /* the mouse moved over the item */
  kLmNuiEventMouseEnter = 11,
  kLmNuiEventMouseLeave = -11,
  kLmNuiEventModifierDown = 7, /* the modifier key (Alt) went down */
  kLmNuiEventModifierUp = -7,
  kLmNuiEventKeystroke = -15
};
#define kLmNuiModifierMask 0x80u /* IsModifierHeld: the modifier key (Alt) */

/* Standard colours of the drawer. */
enum { kLmNuiColorBlack = 0, kLmNuiColorWhite = 1, kLmNuiColorFace = 2, kLmNuiColorShadow = 6 };

typedef int32_t (*LmNuiDialogInitProc)(LmNuiDialog dialog);
typedef void (*LmNuiDialogNotifyProc)(LmNuiDialog dialog, LmNuiNotifier notifier);
typedef LmBool (*LmNuiDialogTrackProc)(LmNuiDialog dialog, LmNuiTracker tracker);
typedef void (*LmNuiItemNotifyProc)(LmNuiItem item, LmNuiNotifier notifier);
typedef LmBool (*LmNuiItemTrackProc)(LmNuiItem item, LmNuiTracker tracker);
typedef void (*LmNuiItemDrawProc)(LmNuiItem item, LmNuiDrawer drawer);

typedef struct LmNuiBasicSuite {
  /* The string (list + index) of the module's string resources, in the ANSI code page, at most
   * size - 1 bytes and a NUL. */
  LmErr (*GetIndexedString)(LmPluginRef self, int32_t list, int32_t index, char* buffer,
                            uint32_t size);
  void (*ErrorAlert)(const char* text);
  void (*MessageAlert)(const char* text);
  int32_t (*YesNoAlert)(const char* text); /* 1 for yes */
  /* path holds the current folder on entry and receives the chosen one (at most size - 1 bytes);
   * 1 when a folder was chosen, 0 when the user cancelled. */
  LmBool (*ChooseFolder)(const char* prompt, int32_t flags, char* path, uint32_t size);
} LmNuiBasicSuite;

typedef struct LmNuiHostSuite {
  void (*SetHostName)(const char* name);
} LmNuiHostSuite;

typedef struct LmNuiDialogSuite {
  /* Runs the dialog of template templateId modally; the id of the item that closed it, or a
   * negative result when the dialog could not be made. */
  int32_t (*RunModal)(LmPluginRef self, const char* name, int32_t templateId, int32_t style,
                      LmNuiDialogInitProc init, void* userData, int32_t options);
  void* (*GetUserData)(LmNuiDialog dialog);
  void (*SetNotifyCallback)(LmNuiDialog dialog, LmNuiDialogNotifyProc proc);
  void (*DefaultNotify)(LmNuiDialog dialog, LmNuiNotifier notifier);
  void (*SetTrackCallback)(LmNuiDialog dialog, LmNuiDialogTrackProc proc);
  LmBool (*DefaultTrack)(LmNuiDialog dialog, LmNuiTracker tracker);
  uint32_t (*GetOptionFlags)(LmNuiDialog dialog);
  void (*SetOptionFlags)(LmNuiDialog dialog, uint32_t flags);
  LmNuiItem (*GetItem)(LmNuiDialog dialog, int32_t id);
  /* Places the controls of template templateId into the dialog as one group; a control with id N
   * in the template becomes item templateId + N. */
  LmNuiItem (*CreateItemGroup)(LmNuiDialog dialog, LmPluginRef self, const char* name,
                               int32_t templateId, int32_t a, int32_t b, int32_t c);
  void (*MarkForRedraw)(LmNuiDialog dialog);
  void (*RedrawNow)(LmNuiDialog dialog);
} LmNuiDialogSuite;

typedef struct LmNuiItemSuite {
  void (*SetDrawCallback)(LmNuiItem item, LmNuiItemDrawProc proc);
  void (*SetTrackCallback)(LmNuiItem item, LmNuiItemTrackProc proc);
  void (*SetNotifyCallback)(LmNuiItem item, LmNuiItemNotifyProc proc);
  void (*DefaultDraw)(LmNuiItem item, LmNuiDrawer drawer);
  LmBool (*DefaultTrack)(LmNuiItem item, LmNuiTracker tracker);
  void (*DefaultNotify)(LmNuiItem item, LmNuiNotifier notifier);
  uint32_t (*GetEventMask)(LmNuiItem item);
  void (*SetEventMask)(LmNuiItem item, uint32_t mask);
  int16_t (*GetId)(LmNuiItem item);
  LmNuiDialog (*GetDialog)(LmNuiItem item);
  LmNuiList (*GetList)(LmNuiItem item); /* null for an item without entries */
  uint32_t (*GetStyleFlags)(LmNuiItem item);
  void (*SetStyleFlags)(LmNuiItem item, uint32_t flags);
  void (*Show)(LmNuiItem item, LmBool shown);
  LmBool (*IsShown)(LmNuiItem item);
  void (*Enable)(LmNuiItem item, LmBool enabled);
  LmBool (*IsEnabled)(LmNuiItem item);
  void (*MarkForRedraw)(LmNuiItem item);
  void (*RedrawNow)(LmNuiItem item);
  void (*SetPictureId)(LmNuiItem item, int32_t pictureId); /* 0: no picture */
  void (*SetFontNumber)(LmNuiItem item, int32_t font);
  void (*SetText)(LmNuiItem item, const char* text);
  void (*GetText)(LmNuiItem item, char* buffer, uint32_t maximum);
  void (*SetMaxTextLength)(LmNuiItem item, int32_t length);
  void (*SetNumberFormat)(LmNuiItem item, int32_t format); /* -1: none, 0: whole numbers */
  void (*SetBoolean)(LmNuiItem item, LmBool value);
  LmBool (*GetBoolean)(LmNuiItem item);
  void (*SetInteger)(LmNuiItem item, int32_t value);
  int32_t (*GetInteger)(LmNuiItem item);
  void (*SetMinInteger)(LmNuiItem item, int32_t minimum);
  void (*SetMaxInteger)(LmNuiItem item, int32_t maximum);
  void (*SetSliderStep)(LmNuiItem item, float step);
} LmNuiItemSuite;

typedef struct LmNuiListSuite {
  /* Takes the items of the single popup of the module's menu resource menuId, in menu order. */
  LmErr (*FillFromMenu)(LmNuiList list, LmPluginRef self, int32_t menuId);
  LmNuiEntry (*InsertEntry)(LmNuiList list, int32_t index);
  LmNuiEntry (*EntryAt)(LmNuiList list, int32_t index);
  LmNuiEntry (*SelectedEntry)(LmNuiList list);
  int32_t (*Count)(LmNuiList list);
} LmNuiListSuite;

typedef struct LmNuiEntrySuite {
  int32_t (*GetIndex)(LmNuiEntry entry);
  void (*SetId)(LmNuiEntry entry, int32_t id);
  void (*Select)(LmNuiEntry entry);
  void (*SetText)(LmNuiEntry entry, const char* text);
  void (*GetText)(LmNuiEntry entry, char* buffer, uint32_t maximum);
} LmNuiEntrySuite;

typedef struct LmNuiNotifierSuite {
  LmNuiItem (*GetItem)(LmNuiNotifier notifier); /* null for a notification of the dialog */
  LmBool (*IsType)(LmNuiNotifier notifier, const char* typeName);
  void (*GetTypeName)(LmNuiNotifier notifier, char* buffer, uint32_t maximum);
} LmNuiNotifierSuite;

typedef struct LmNuiTrackerSuite {
  int32_t (*GetEventCode)(LmNuiTracker tracker);
  LmBool (*IsEventCode)(LmNuiTracker tracker, int32_t code);
  LmBool (*IsModifierHeld)(LmNuiTracker tracker, uint32_t mask);
} LmNuiTrackerSuite;

typedef struct LmNuiDrawerSuite {
  void (*GetBounds)(LmNuiDrawer drawer, LmRect* bounds);
  void (*SetStandardColor)(LmNuiDrawer drawer, int32_t index);
  void (*SetRgbColor)(LmNuiDrawer drawer, uint16_t red, uint16_t green, uint16_t blue);
  void (*Line)(LmNuiDrawer drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void (*FrameRect)(LmNuiDrawer drawer, const LmRect* rect);
  void (*FillRect)(LmNuiDrawer drawer, const LmRect* rect);
  void (*ClearRect)(LmNuiDrawer drawer, const LmRect* rect);
} LmNuiDrawerSuite;

#ifdef __cplusplus
}
#endif

#endif /* LM_SDK_DIALOG_SUITES_H */
