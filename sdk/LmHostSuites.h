/* The host's own suites: handles, file lists and styles, paths, the main window, host texts and
 * colours. Slots give a host result, 0 for success, unless noted. */
#ifndef LM_SDK_HOST_SUITES_H
#define LM_SDK_HOST_SUITES_H

/* Hand-aligned C declarations (clang-format would split "(LMAPI *slot)"). */
/* clang-format off */

#include "sdk/LmTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kLmHandleSuite "Lumora Handle Suite for Plug-ins"
#define kLmGetFileListSuite "Lumora GetFileList Suite for Plug-ins"
#define kLmGetFileListSuiteVersion 4
#define kLmGetPathSuite "Lumora GetPath Suite for Plug-ins"
#define kLmGetPathSuiteVersion 1
#define kLmUIHooksSuite "Lumora UIHooks Suite for Plug-ins"
#define kLmUIHooksSuiteVersion 1
#define kLmZStringSuite "QL ZString Suite"
#define kLmZStringSuiteVersion 1
#define kLmColorSpaceSuite "Lumora ColorSpace Suite for Plug-ins"
#define kLmColorSpaceSuiteVersion 1

/* Handles, version 1. New gives null when the memory cannot be had. SetLock with lock 1 gives the
 * content's address in *address (null on failure); unlock with lock 0. */
typedef struct LmHandleSuite1 {
  LmHandle (LMAPI *New)(int32_t size);                                               /* 0 */
  void (LMAPI *Dispose)(LmHandle handle);                                            /* 1 */
  void (LMAPI *SetLock)(LmHandle handle, LmBool lock, char** address, LmBool* oldLock); /* 2 */
  int32_t (LMAPI *GetSize)(LmHandle handle);                                         /* 3 */
  LmErr (LMAPI *SetSize)(LmHandle handle, int32_t size);                             /* 4 */
} LmHandleSuite1;

/* Handles, version 2: version 1's operations with a second dispose for handles the module
 * received from the host in a descriptor or list. */
typedef struct LmHandleSuite2 {
  LmHandle (LMAPI *New)(int32_t size);                                               /* 0 */
  void (LMAPI *Dispose)(LmHandle handle);                        /* 1: a handle the module made */
  void (LMAPI *DisposeReceived)(LmHandle handle);                /* function 2: one it received */
  void (LMAPI *SetLock)(LmHandle handle, LmBool lock, char** address, LmBool* oldLock); /* 3 */
  int32_t (LMAPI *GetSize)(LmHandle handle);                                         /* 4 */
  LmErr (LMAPI *SetSize)(LmHandle handle, int32_t size);                             /* 5 */
} LmHandleSuite2;

/* File lists and styles, version 4. */
typedef struct LmGetFileListSuite {
  /* function 0: a new descriptor whose key "InpD" holds a list of path values, one per file of
   * the folder (and of all its subfolders when recurse is 1), in a stable order. */
  LmErr (LMAPI *ListFiles)(LmDescriptor* out, const LmFolderSpec* folder, LmBool recurse);
  /* 1: a new descriptor whose key "Lctn" holds a list of texts, one per style folder. */
  LmErr (LMAPI *ListStyles)(LmDescriptor* out, int32_t flags);
  /* 2: like ListFiles, with the folder's subfolders instead of its files. */
  LmErr (LMAPI *ListFolders)(LmDescriptor* out, const LmFolderSpec* folder, LmBool recurse);
  /* function 3: opens the address in the web browser. */
  LmErr (LMAPI *BrowseAddress)(const char* address);
  /* 4: the name of the host's web browser into buffer. */
  LmErr (LMAPI *GetBrowserName)(char* buffer, uint32_t size);
  /* function 5: the host's current script code (0 Roman, 1 Japanese, 2 Traditional Chinese,
   * 3 Korean, 25 Simplified Chinese). */
  LmErr (LMAPI *GetScriptCode)(int16_t* script);
  /* 6: the folder the host keeps its presets in, ending with the separator. */
  LmErr (LMAPI *GetPresetsFolder)(char* buffer, uint32_t size);
  /* function 7: the folder of style folders, ending with the separator. A root that does not fit
   * size bytes is refused with kLmErrPathTooLong, never cut. */
  LmErr (LMAPI *GetStyleRoot)(char* buffer, uint32_t size);
} LmGetFileListSuite;

/* Paths, version 1. */
typedef struct LmGetPathSuite {
  /* function 0: the form of path that the host shows and compares (absolute, without "." and ".."
   * parts, a folder keeping its trailing separator), into buffer. */
  LmErr (LMAPI *GetPathText)(const char* path, char* buffer, uint32_t size);
} LmGetPathSuite;

typedef struct LmUIHooksSuite {
  LmErr (LMAPI *GetMainWindow)(LmWindow* window); /* 0: the parent of the module's windows */
} LmUIHooksSuite;

/* Host texts. */
typedef struct LmZStringSuite {
  LmErr (LMAPI *MakeFromText)(const char* text, uint32_t length, LmZString* out);   /* 0 */
  LmErr (LMAPI *AddRef)(LmZString text);                                             /* 1 */
  LmErr (LMAPI *Release)(LmZString text);                                            /* 2 */
  /* 3: the text in the ANSI code page, at most size - 1 bytes and a NUL. */
  LmErr (LMAPI *GetText)(LmZString text, char* buffer, uint32_t size);
} LmZStringSuite;

/* Colour spaces of the colour space suite. */
enum { kLmColorSpaceRGB = 0, kLmColorSpaceHSB = 1, kLmColorSpaceGray = 4 };

typedef struct LmColorSpaceSuite {
  LmErr (LMAPI *Make)(LmColor* out);                                                 /* 0 */
  LmErr (LMAPI *Free)(LmColor color);                                                /* 1 */
  LmErr (LMAPI *Convert)(LmColor color, int32_t space);                              /* 2 */
  LmErr (LMAPI *StuffComponents)(LmColor color, int32_t space, uint8_t c0, uint8_t c1, uint8_t c2,
                           uint8_t c3);                                        /* 3 */
  LmErr (LMAPI *ExtractComponents)(LmColor color, int32_t space, uint8_t* c0, uint8_t* c1, uint8_t* c2,
                             uint8_t* c3);                                     /* 4 */
  /* 5: the host's colour picker over color, with a prompt; kLmPickerCanceled when cancelled. */
  LmErr (LMAPI *PickColor)(LmColor color, LmZString prompt);
} LmColorSpaceSuite;

/* The 32-bit layout: one 4-byte slot per function. */
LM_ASSERT_WIN32_LAYOUT(sizeof(LmHandleSuite1) == 5 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmHandleSuite2) == 6 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmGetFileListSuite) == 8 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmGetPathSuite) == 1 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmUIHooksSuite) == 1 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmZStringSuite) == 4 * 4);
LM_ASSERT_WIN32_LAYOUT(sizeof(LmColorSpaceSuite) == 6 * 4);

#ifdef __cplusplus
}
#endif

/* clang-format on */

#endif /* LM_SDK_HOST_SUITES_H */
