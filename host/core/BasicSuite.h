// The suite dispatcher: suite tables registered under (name, version), handed out by the C
// LmBasicSuite of the current host (core/Host.h). Counts every acquisition so tests can check
// that a module released what it acquired, and can withhold a suite to see the module cope
// with kLmErrSuiteMissing. Not thread-safe: the module calls it on the host's thread.
#ifndef VITRINE_HOST_CORE_BASIC_SUITE_H
#define VITRINE_HOST_CORE_BASIC_SUITE_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "sdk/LmMessage.h"

namespace host {

class BasicSuite {
 public:
  BasicSuite() = default;
  BasicSuite(const BasicSuite&) = delete;
  BasicSuite& operator=(const BasicSuite&) = delete;

  // Registers table (not owned; it must outlive the dispatcher) under (name, version),
  // replacing a table registered there before.
  void Register(const std::string& name, int32_t version, const void* table);
  void Unregister(const std::string& name, int32_t version);
  bool IsRegistered(const std::string& name, int32_t version) const;

  // A withheld suite is refused with kLmErrSuiteMissing as if it were not registered.
  void Withhold(const std::string& name, int32_t version, bool withheld = true);

  // kLmNoError and the table in *table; kLmErrSuiteMissing (leaving *table null) when none is
  // registered or it is withheld; kLmErrParam for a null name or table place.
  LmErr Acquire(const char* name, int32_t version, const void** table);
  // kLmErrParam when (name, version) is not acquired: a release without an acquire.
  LmErr Release(const char* name, int32_t version);

  // Acquisitions not yet released, in all or of one suite.
  int Outstanding() const;
  int Outstanding(const std::string& name, int32_t version) const;
  // Successful acquisitions since construction (or ResetCounts), of one suite.
  int AcquireCount(const std::string& name, int32_t version) const;
  // Releases without an acquire that were refused.
  int UnbalancedReleases() const { return unbalancedReleases_; }
  void ResetCounts();

  // The C table handed to modules in LmMessage::basic. It dispatches to the BasicSuite of the
  // current host; with no current host every acquire gives kLmErrSuiteMissing.
  static const LmBasicSuite* Table();

 private:
  using Key = std::pair<std::string, int32_t>;
  struct Entry {
    const void* table = nullptr;
    bool isWithheld = false;
    int outstanding = 0;
    int acquired = 0;
  };
  std::map<Key, Entry> entries_;
  int unbalancedReleases_ = 0;
};

}  // namespace host

#endif  // VITRINE_HOST_CORE_BASIC_SUITE_H
