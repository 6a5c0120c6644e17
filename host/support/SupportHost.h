// The host's side of the dialog support library: the hook through which the library hands
// templates to the host's dialog manager. The library itself knows no toolkit and no resource
// format; a host that installs no hook gets no templates (the About request then shows nothing).
// Not thread-safe: install the hook once, before modules are called.
#ifndef VITRINE_HOST_SUPPORT_SUPPORT_HOST_H
#define VITRINE_HOST_SUPPORT_SUPPORT_HOST_H

#include "sdk/LmExpressDialogs.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LmSupportHost {
  void* context; /* handed back to every slot */
  /* A template of resource resourceId read from the module file at modulePath, or null when the
   * module has none or it cannot be read. The library frees it with FreeTemplate. */
  const void* (*LoadTemplate)(void* context, const char* modulePath, int32_t resourceId);
  void (*FreeTemplate)(void* context, const void* dialogTemplate);
  /* Shows the template modally over owner, calling proc with the messages of
   * LmExpressDialogs.h; the value given to EndDialog, or -1 when it could not be shown. */
  intptr_t (*RunTemplate)(void* context, const void* dialogTemplate, LmWindow owner,
                          LmDialogProc proc, intptr_t param);
  /* Ends the modal run of dialog with result. */
  void (*EndDialog)(void* context, LmWindow dialog, intptr_t result);
} LmSupportHost;

/* Installs the host's hook (copied); null removes it. Templates loaded through an earlier hook
 * are freed through that hook first. */
LM_SUPPORT_API void SetSupportHost(const LmSupportHost* host);

#ifdef __cplusplus
}
#endif

#endif /* VITRINE_HOST_SUPPORT_SUPPORT_HOST_H */
