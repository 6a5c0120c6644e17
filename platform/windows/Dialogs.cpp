#include "platform/Dialogs.h"

#include <windows.h>

namespace platform {

intptr_t RunModalDialog(LmModuleInstance instance, const void* dialogTemplate, LmWindow owner,
                        LmDialogProc proc, intptr_t param) {
  if (dialogTemplate == nullptr) return -1;
  // LmDialogProc is a DLGPROC in all but its spelling: same convention and word sizes.
  const DLGPROC dialogProc = reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)(void)>(proc));
  return DialogBoxIndirectParamA(static_cast<HINSTANCE>(const_cast<void*>(instance)),
                                 static_cast<LPCDLGTEMPLATEA>(dialogTemplate),
                                 static_cast<HWND>(owner), dialogProc, param);
}

}  // namespace platform
