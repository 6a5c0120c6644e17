/*
 * Hands the modal dialog call to RunTemplateDialog with its arguments unchanged and returns that
 * result as is.
 */
#include "platform/Dialogs.h"

namespace platform {

intptr_t RunModalDialog(LmModuleInstance instance, const void* dialogTemplate, LmWindow owner,
                        LmDialogProc proc, intptr_t param) {
  return RunTemplateDialog(instance, dialogTemplate, owner, proc, param);
}

}  // namespace platform
