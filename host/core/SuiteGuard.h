// The one edge between C trampolines and C++: runs a body and turns any exception into a host
// result, so nothing throws into a module. Used by every suite table of the host.
#ifndef VITRINE_HOST_CORE_SUITE_GUARD_H
#define VITRINE_HOST_CORE_SUITE_GUARD_H

#include <exception>
#include <new>

#include "sdk/LmTypes.h"

namespace host {

// Reports an exception that reached a suite's edge to the user (UserReport.h), naming the slot.
void ReportEscapedException(const char* slot, const char* what) noexcept;

// body() returns an LmErr. std::bad_alloc gives kLmErrOutOfMemory; any other exception
// kLmErrHostLink, reported with slot's name.
template <class Body>
LmErr GuardSuiteCall(const char* slot, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kLmErrOutOfMemory;
  } catch (const std::exception& e) {
    ReportEscapedException(slot, e.what());
    return kLmErrHostLink;
  } catch (...) {
    ReportEscapedException(slot, "unknown exception");
    return kLmErrHostLink;
  }
}

// For slots without a result: runs body, reports any exception and gives fallback instead.
template <class Result, class Body>
Result GuardSuiteValue(const char* slot, Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportEscapedException(slot, e.what());
  } catch (...) {
    ReportEscapedException(slot, "unknown exception");
  }
  return fallback;
}

}  // namespace host

#endif  // VITRINE_HOST_CORE_SUITE_GUARD_H
