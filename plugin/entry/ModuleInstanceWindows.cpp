// The DLL's load entry, which records the module instance: the system's handle of the loaded
// DLL, through which the dialog support library finds the module's resources.
#include <windows.h>

#include "hostlink/HostLink.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    HostLink().moduleInstance = instance;
  }
  return TRUE;
}
