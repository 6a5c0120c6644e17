/* The host's dialog support library, which modules link against. It builds dialogs from a
 * module's own resources and runs them through the host's dialog manager. */
#ifndef LM_SDK_EXPRESS_DIALOGS_H
#define LM_SDK_EXPRESS_DIALOGS_H

/* Hand-aligned C declarations (clang-format would split "(LMAPI *slot)"). */
/* clang-format off */

#include "sdk/LmMessage.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(LM_BUILDING_SUPPORT)
#define LM_SUPPORT_API __declspec(dllexport)
#elif defined(_WIN32)
#define LM_SUPPORT_API __declspec(dllimport)
#elif defined(__GNUC__)
#define LM_SUPPORT_API __attribute__((visibility("default")))
#else
#define LM_SUPPORT_API
#endif

typedef intptr_t (LMCALLBACK *LmDialogProc)(LmWindow dialog, uint32_t message,
                                             uintptr_t wParam, intptr_t lParam);

/* Set up at the start of every call of the entry point and shut down at its end. */
LM_SUPPORT_API void LMAPI InitializePIExpressDialogs(const LmBasicSuite* basic);
LM_SUPPORT_API void LMAPI DeinitializePIExpressDialogs(void);

/* A dialog template built from the module's resources with this id (its layout description, or
 * its dialog template), or null. The template stays valid until the library is shut down. */
LM_SUPPORT_API const void* LMAPI PIDMWinExpressDialog(LmModuleInstance instance,
                                                     int32_t resourceId);

/* The dialog procedure of the library's About box. */
LM_SUPPORT_API intptr_t LMCALLBACK AboutDlgProc(LmWindow dialog, uint32_t message,
                                                uintptr_t wParam, intptr_t lParam);

/* The messages a dialog procedure receives, numbered as the system's dialog messages are, so that
 * a procedure serves the system's own dialog calls too. A procedure gives non-zero when it
 * handled one. */
enum {
  kLmDialogInit = 0x0110,     /* before the dialog is shown; lParam: the param of the run */
  kLmDialogCommand = 0x0111,  /* a click; wParam: the id of the item clicked, 0 for the dialog */
  kLmDialogKey = 0x0100,      /* a key was pressed; wParam: the key */
  kLmDialogClose = 0x0010,    /* the user closed the window */
  kLmDialogMouseDown = 0x0201 /* a click on the dialog itself, outside its items */
};

#if !defined(_WIN32)
/* Linux has no modal dialog call of the system: the library gives it, over the host's dialog
 * manager. On Windows a module runs templates with the system's own call, and the library exports
 * only the four functions above. */

/* Ends the modal run of dialog; RunTemplateDialog gives result. */
LM_SUPPORT_API void LMAPI EndTemplateDialog(LmWindow dialog, intptr_t result);

/* Runs a template from PIDMWinExpressDialog modally over owner with the given procedure; the
 * value the dialog ended with, or -1 when it could not be shown. */
LM_SUPPORT_API intptr_t LMAPI RunTemplateDialog(LmModuleInstance instance,
                                                const void* dialogTemplate, LmWindow owner,
                                                LmDialogProc proc, intptr_t param);
#endif

#ifdef __cplusplus
}
#endif

/* clang-format on */

#endif /* LM_SDK_EXPRESS_DIALOGS_H */
