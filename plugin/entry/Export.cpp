// The module's one export, and the module-load entry that records where the module lies.
#include <dlfcn.h>

#include "entry/EntryPoint.h"
#include "entry/HostLink.h"

extern "C" __attribute__((visibility("default"))) int32_t LMAPI HTML_VITRINE(const char* caller,
                                                                             const char* selector,
                                                                             void* message) {
  // Nothing may throw through the export.
  try {
    return EntryMain(caller, selector, message);
  } catch (...) {
    return kLmErrHostLink;
  }
}

namespace {
// The module instance is an address inside the module; the dialog support library finds the
// module's file, and so its resources, from it.
__attribute__((constructor)) void OnModuleLoad() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&HTML_VITRINE), &info) != 0) {
    HostLink().moduleInstance = info.dli_fbase;
  }
}
}  // namespace
