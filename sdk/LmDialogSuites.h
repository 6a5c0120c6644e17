/* The host's dialog manager: the NUI suites. Dialogs, items, lists, entries, notifiers, trackers
 * and drawers are references that the dialog manager owns; the module never frees them. A lookup
 * that finds nothing gives null. */
#ifndef LM_SDK_DIALOG_SUITES_H
#define LM_SDK_DIALOG_SUITES_H

/* Hand-aligned C declarations (clang-format would split "(LMAPI *slot)"). */
/* clang-format off */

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

typedef int32_t (LMAPI *LmNuiDialogInitProc)(LmNuiDialog dialog);
typedef void (LMAPI *LmNuiDialogNotifyProc)(LmNuiDialog dialog, LmNuiNotifier notifier);
typedef LmBool (LMAPI *LmNuiDialogTrackProc)(LmNuiDialog dialog, LmNuiTracker tracker);
typedef void (LMAPI *LmNuiItemNotifyProc)(LmNuiItem item, LmNuiNotifier notifier);
typedef LmBool (LMAPI *LmNuiItemTrackProc)(LmNuiItem item, LmNuiTracker tracker);
typedef void (LMAPI *LmNuiItemDrawProc)(LmNuiItem item, LmNuiDrawer drawer);

typedef struct LmNuiBasicSuite {
  /* The string (list + index) of the module's string resources, in the ANSI code page, at most
   * size - 1 bytes and a NUL. */
  LmErr (LMAPI *GetIndexedString)(LmPluginRef self, int32_t list, int32_t index, char* buffer,
                            uint32_t size);
  void (LMAPI *ErrorAlert)(const char* text);
  void (LMAPI *MessageAlert)(const char* text);
  int32_t (LMAPI *YesNoAlert)(const char* text); /* 1 for yes */
  /* path holds the current folder on entry and receives the chosen one (at most size - 1 bytes);
   * 1 when a folder was chosen, 0 when the user cancelled. */
  LmBool (LMAPI *ChooseFolder)(const char* prompt, int32_t flags, char* path, uint32_t size);
} LmNuiBasicSuite;

typedef struct LmNuiHostSuite {
  void (LMAPI *SetHostName)(const char* name);
} LmNuiHostSuite;

typedef struct LmNuiDialogSuite {
  /* Runs the dialog of template templateId modally; the id of the item that closed it, or a
   * negative result when the dialog could not be made. */
  int32_t (LMAPI *RunModal)(LmPluginRef self, const char* name, int32_t templateId, int32_t style,
                      LmNuiDialogInitProc init, void* userData, int32_t options);
  void* (LMAPI *GetUserData)(LmNuiDialog dialog);
  void (LMAPI *SetNotifyCallback)(LmNuiDialog dialog, LmNuiDialogNotifyProc proc);
  void (LMAPI *DefaultNotify)(LmNuiDialog dialog, LmNuiNotifier notifier);
  void (LMAPI *SetTrackCallback)(LmNuiDialog dialog, LmNuiDialogTrackProc proc);
  LmBool (LMAPI *DefaultTrack)(LmNuiDialog dialog, LmNuiTracker tracker);
  uint32_t (LMAPI *GetOptionFlags)(LmNuiDialog dialog);
  void (LMAPI *SetOptionFlags)(LmNuiDialog dialog, uint32_t flags);
  LmNuiItem (LMAPI *GetItem)(LmNuiDialog dialog, int32_t id);
  /* Places the controls of template templateId into the dialog as one group; a control with id N
   * in the template becomes item templateId + N. */
  LmNuiItem (LMAPI *CreateItemGroup)(LmNuiDialog dialog, LmPluginRef self, const char* name,
                               int32_t templateId, int32_t a, int32_t b, int32_t c);
  void (LMAPI *MarkForRedraw)(LmNuiDialog dialog);
  void (LMAPI *RedrawNow)(LmNuiDialog dialog);
} LmNuiDialogSuite;

typedef struct LmNuiItemSuite {
  void (LMAPI *SetDrawCallback)(LmNuiItem item, LmNuiItemDrawProc proc);
  void (LMAPI *SetTrackCallback)(LmNuiItem item, LmNuiItemTrackProc proc);
  void (LMAPI *SetNotifyCallback)(LmNuiItem item, LmNuiItemNotifyProc proc);
  void (LMAPI *DefaultDraw)(LmNuiItem item, LmNuiDrawer drawer);
  LmBool (LMAPI *DefaultTrack)(LmNuiItem item, LmNuiTracker tracker);
  void (LMAPI *DefaultNotify)(LmNuiItem item, LmNuiNotifier notifier);
  uint32_t (LMAPI *GetEventMask)(LmNuiItem item);
  void (LMAPI *SetEventMask)(LmNuiItem item, uint32_t mask);
  int16_t (LMAPI *GetId)(LmNuiItem item);
  LmNuiDialog (LMAPI *GetDialog)(LmNuiItem item);
  LmNuiList (LMAPI *GetList)(LmNuiItem item); /* null for an item without entries */
  uint32_t (LMAPI *GetStyleFlags)(LmNuiItem item);
  void (LMAPI *SetStyleFlags)(LmNuiItem item, uint32_t flags);
  void (LMAPI *Show)(LmNuiItem item, LmBool shown);
  LmBool (LMAPI *IsShown)(LmNuiItem item);
  void (LMAPI *Enable)(LmNuiItem item, LmBool enabled);
  LmBool (LMAPI *IsEnabled)(LmNuiItem item);
  void (LMAPI *MarkForRedraw)(LmNuiItem item);
  void (LMAPI *RedrawNow)(LmNuiItem item);
  void (LMAPI *SetPictureId)(LmNuiItem item, int32_t pictureId); /* 0: no picture */
  void (LMAPI *SetFontNumber)(LmNuiItem item, int32_t font);
  void (LMAPI *SetText)(LmNuiItem item, const char* text);
  void (LMAPI *GetText)(LmNuiItem item, char* buffer, uint32_t maximum);
  void (LMAPI *SetMaxTextLength)(LmNuiItem item, int32_t length);
  void (LMAPI *SetNumberFormat)(LmNuiItem item, int32_t format); /* -1: none, 0: whole numbers */
  void (LMAPI *SetBoolean)(LmNuiItem item, LmBool value);
  LmBool (LMAPI *GetBoolean)(LmNuiItem item);
  void (LMAPI *SetInteger)(LmNuiItem item, int32_t value);
  int32_t (LMAPI *GetInteger)(LmNuiItem item);
  void (LMAPI *SetMinInteger)(LmNuiItem item, int32_t minimum);
  void (LMAPI *SetMaxInteger)(LmNuiItem item, int32_t maximum);
  void (LMAPI *SetSliderStep)(LmNuiItem item, float step);
} LmNuiItemSuite;

typedef struct LmNuiListSuite {
  /* Takes the items of the single popup of the module's menu resource menuId, in menu order. */
  LmErr (LMAPI *FillFromMenu)(LmNuiList list, LmPluginRef self, int32_t menuId);
  LmNuiEntry (LMAPI *InsertEntry)(LmNuiList list, int32_t index);
  LmNuiEntry (LMAPI *EntryAt)(LmNuiList list, int32_t index);
  LmNuiEntry (LMAPI *SelectedEntry)(LmNuiList list);
  int32_t (LMAPI *Count)(LmNuiList list);
} LmNuiListSuite;

typedef struct LmNuiEntrySuite {
  int32_t (LMAPI *GetIndex)(LmNuiEntry entry);
  void (LMAPI *SetId)(LmNuiEntry entry, int32_t id);
  void (LMAPI *Select)(LmNuiEntry entry);
  void (LMAPI *SetText)(LmNuiEntry entry, const char* text);
  void (LMAPI *GetText)(LmNuiEntry entry, char* buffer, uint32_t maximum);
} LmNuiEntrySuite;

typedef struct LmNuiNotifierSuite {
  LmNuiItem (LMAPI *GetItem)(LmNuiNotifier notifier); /* null for a notification of the dialog */
  LmBool (LMAPI *IsType)(LmNuiNotifier notifier, const char* typeName);
  void (LMAPI *GetTypeName)(LmNuiNotifier notifier, char* buffer, uint32_t maximum);
} LmNuiNotifierSuite;

typedef struct LmNuiTrackerSuite {
  int32_t (LMAPI *GetEventCode)(LmNuiTracker tracker);
  LmBool (LMAPI *IsEventCode)(LmNuiTracker tracker, int32_t code);
  LmBool (LMAPI *IsModifierHeld)(LmNuiTracker tracker, uint32_t mask);
} LmNuiTrackerSuite;

typedef struct LmNuiDrawerSuite {
  void (LMAPI *GetBounds)(LmNuiDrawer drawer, LmRect* bounds);
  void (LMAPI *SetStandardColor)(LmNuiDrawer drawer, int32_t index);
  void (LMAPI *SetRgbColor)(LmNuiDrawer drawer, uint16_t red, uint16_t green, uint16_t blue);
  void (LMAPI *Line)(LmNuiDrawer drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void (LMAPI *FrameRect)(LmNuiDrawer drawer, const LmRect* rect);
  void (LMAPI *FillRect)(LmNuiDrawer drawer, const LmRect* rect);
  void (LMAPI *ClearRect)(LmNuiDrawer drawer, const LmRect* rect);
} LmNuiDrawerSuite;

/* The 32-bit layout: one 4-byte slot per function. */
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiBasicSuite) == 5 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiHostSuite) == 1 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiDialogSuite) == 12 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiItemSuite) == 32 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiListSuite) == 5 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiEntrySuite) == 5 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiNotifierSuite) == 3 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiTrackerSuite) == 3 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmNuiDrawerSuite) == 7 * 4);

#ifdef __cplusplus
}
#endif

/* clang-format on */

#endif /* LM_SDK_DIALOG_SUITES_H */
