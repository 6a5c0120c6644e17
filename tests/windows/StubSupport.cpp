// A support library of the four functions that a host's real one is known to export, and
// nothing else: a module that loads beside it imports nothing more from it.
#include "sdk/LmExpressDialogs.h"

extern "C" {

LM_SUPPORT_API void LMAPI InitializePIExpressDialogs(const LmBasicSuite*) {}

LM_SUPPORT_API void LMAPI DeinitializePIExpressDialogs(void) {}

LM_SUPPORT_API const void* LMAPI PIDMWinExpressDialog(LmModuleInstance, int32_t) { return nullptr; }

LM_SUPPORT_API intptr_t LMCALLBACK AboutDlgProc(LmWindow, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

}  // extern "C"
