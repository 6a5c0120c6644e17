// The dialog support library on Windows: templates are the module's own DIALOG resources, which
// the module runs with the system's modal dialog call, so the About box is a real system dialog.
// PLUGIN.def names the library's exports. Nothing throws out of these functions.
#include <windows.h>

#include "sdk/LmExpressDialogs.h"

namespace {

const LmBasicSuite* gBasic = nullptr;

}  // namespace

extern "C" {

LM_SUPPORT_API void LMAPI InitializePIExpressDialogs(const LmBasicSuite* basic) { gBasic = basic; }

LM_SUPPORT_API void LMAPI DeinitializePIExpressDialogs(void) { gBasic = nullptr; }

// Resource memory stays mapped while the module is loaded: there is nothing to free.
LM_SUPPORT_API const void* LMAPI PIDMWinExpressDialog(LmModuleInstance instance,
                                                      int32_t resourceId) {
  if (instance == nullptr) return nullptr;
  HMODULE module = static_cast<HMODULE>(const_cast<void*>(instance));
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(5));
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  return loaded != nullptr ? LockResource(loaded) : nullptr;
}

}  // extern "C"
