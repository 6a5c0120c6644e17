// The module's one export.
#include "entry/EntryPoint.h"
#include "sdk/LmMessage.h"

extern "C" LM_MODULE_EXPORT int32_t LMAPI HTML_VITRINE(const char* caller, const char* selector,
                                                       void* message) {
  // Nothing may throw through the export.
  try {
    return EntryMain(caller, selector, message);
  } catch (...) {
    return kLmErrHostLink;
  }
}
