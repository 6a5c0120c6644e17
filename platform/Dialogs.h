// The system's modal run of a dialog template, which the About box calls with the template and
// dialog procedure of the host's dialog support library.
#ifndef VITRINE_PLATFORM_DIALOGS_H
#define VITRINE_PLATFORM_DIALOGS_H

#include <cstdint>

#include "platform/Platform.h"
#include "sdk/LmExpressDialogs.h"

namespace platform {

// Runs dialogTemplate modally over owner with proc, which gets param with its first message;
// the value the dialog ended with, or -1 when it could not be shown. On Windows this is the
// system's indirect modal dialog call; on Linux, which has none, the support library gives it
// over the host's dialog manager.
VITRINE_PLATFORM_API intptr_t RunModalDialog(LmModuleInstance instance, const void* dialogTemplate,
                                             LmWindow owner, LmDialogProc proc, intptr_t param);

}  // namespace platform

#endif  // VITRINE_PLATFORM_DIALOGS_H
