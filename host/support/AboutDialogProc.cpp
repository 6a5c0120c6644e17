// The dialog procedure of the About box, the same for the host's dialog manager and for the
// system's own dialog calls: both send it the messages of LmExpressDialogs.h.
#if defined(_WIN32)
#include <windows.h>
#endif

#include "sdk/LmExpressDialogs.h"

extern "C" {

// The About box has no buttons: a click anywhere, a key or the close box ends it.
LM_SUPPORT_API intptr_t LMCALLBACK AboutDlgProc(LmWindow dialog, uint32_t message, uintptr_t wParam,
                                                intptr_t lParam) {
  switch (message) {
    case kLmDialogInit:
      return 1;
    case kLmDialogCommand:
    case kLmDialogKey:
    case kLmDialogClose:
    case kLmDialogMouseDown:
#if defined(_WIN32)
      EndDialog(static_cast<HWND>(dialog), 0);
#else
      EndTemplateDialog(dialog, 0);
#endif
      return 1;
    default:
      return 0;
  }
}

}  // extern "C"
