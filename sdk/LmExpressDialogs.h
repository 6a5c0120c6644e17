/* The host's dialog support library, which modules link against. It builds dialogs from a
 * module's own resources and runs them through the host's dialog manager. */
#ifndef LM_SDK_EXPRESS_DIALOGS_H
#define LM_SDK_EXPRESS_DIALOGS_H

#include "sdk/LmMessage.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define LM_SUPPORT_API __attribute__((visibility("default")))
#else
#define LM_SUPPORT_API
#endif

typedef intptr_t (*LmDialogProc)(LmWindow dialog, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam);

/* Set up at the start of every call of the entry point and shut down at its end. */
LM_SUPPORT_API void InitializePIExpressDialogs(const LmBasicSuite* basic);
LM_SUPPORT_API void DeinitializePIExpressDialogs(void);

/* A dialog template built from the module's resources with this id (its layout description, or
 * its dialog template), or null. The template stays valid until the library is shut down. */
LM_SUPPORT_API const void* PIDMWinExpressDialog(LmModuleInstance instance, int32_t resourceId);

/* The dialog procedure of the library's About box. */
LM_SUPPORT_API intptr_t AboutDlgProc(LmWindow dialog, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

/* The messages a dialog procedure receives. A procedure gives non-zero when it handled one. */
enum {
  kLmDialogInit = 1,    /* before the dialog is shown; lParam: the param of the run */
  kLmDialogCommand = 2, /* a click; wParam: the id of the item clicked, 0 for the dialog */
  kLmDialogKey = 3,     /* a key was pressed; wParam: the key */
  kLmDialogClose = 4    /* the user closed the window */
};

/* Ends the modal run of dialog; RunTemplateDialog gives result. */
LM_SUPPORT_API void EndTemplateDialog(LmWindow dialog, intptr_t result);

/* Runs a template from PIDMWinExpressDialog modally over owner with the given procedure; the
 * value the dialog ended with, or -1 when it could not be shown. */
LM_SUPPORT_API intptr_t RunTemplateDialog(LmModuleInstance instance, const void* dialogTemplate,
                                          LmWindow owner, LmDialogProc proc, intptr_t param);

#ifdef __cplusplus
}
#endif

#endif /* LM_SDK_EXPRESS_DIALOGS_H */
