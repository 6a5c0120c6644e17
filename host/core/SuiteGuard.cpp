#include "core/SuiteGuard.h"

#include <string>

#include "core/UserReport.h"

namespace host {

void ReportEscapedException(const char* slot, const char* what) noexcept {
  try {
    ReportToUser(ReportKind::kError, std::string("the host's ") + (slot ? slot : "suite call") +
                                         " failed: " + (what ? what : "unknown exception"));
  } catch (...) {
    // No memory for the text: the module is told by the result alone.
  }
}

}  // namespace host
