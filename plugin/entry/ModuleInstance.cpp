// The module-load entry that records where the module lies.
#include <dlfcn.h>

#include "hostlink/HostLink.h"

namespace {
// The module instance is an address inside the module; the dialog support library finds the
// module's file, and so its resources, from it.
__attribute__((constructor)) void OnModuleLoad() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&OnModuleLoad), &info) != 0) {
    HostLink().moduleInstance = info.dli_fbase;
  }
}
}  // namespace
