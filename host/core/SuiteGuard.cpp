/*
 * Writes one line to standard error for an exception stopped at a suite's edge, with fixed texts
 * in place of null arguments.
 */
#include "core/SuiteGuard.h"

#include <cstdio>

namespace host {

void ReportEscapedException(const char* slot, const char* what) noexcept {
  std::fprintf(stderr, "vitrine host: %s failed: %s\n", slot ? slot : "a suite call",
               what ? what : "unknown exception");
}

}  // namespace host
