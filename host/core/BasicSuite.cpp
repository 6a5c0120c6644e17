/*
 * Keeps the suite tables by name and version and counts how modules use them. The C functions in
 * the table look up the current host and forward to its BasicSuite, where Acquire raises the
 * outstanding count and Release lowers it.
 */
#include "core/BasicSuite.h"

#include <cstring>

#include "core/Host.h"
#include "core/SuiteGuard.h"

namespace host {

void BasicSuite::Register(const std::string& name, int32_t version, const void* table) {
  // Only the table changes: counts and a withheld mark already on the entry survive a replacement.
  entries_[Key(name, version)].table = table;
}

void BasicSuite::Unregister(const std::string& name, int32_t version) {
  auto it = entries_.find(Key(name, version));
  // The entry stays with a null table instead of being erased, so a module that still holds the
  // suite can release it and the counts stay right.
  if (it != entries_.end()) it->second.table = nullptr;
}

bool BasicSuite::IsRegistered(const std::string& name, int32_t version) const {
  auto it = entries_.find(Key(name, version));
  return it != entries_.end() && it->second.table != nullptr;
}

void BasicSuite::Withhold(const std::string& name, int32_t version, bool withheld) {
  // This may create an entry without a table, so a suite can be withheld before it is registered.
  entries_[Key(name, version)].isWithheld = withheld;
}

LmErr BasicSuite::Acquire(const char* name, int32_t version, const void** table) {
  if (!name || !table) return kLmErrParam;
  *table = nullptr;
  auto it = entries_.find(Key(name, version));
  if (it == entries_.end() || !it->second.table || it->second.isWithheld) {
    return kLmErrSuiteMissing;
  }
  *table = it->second.table;
  ++it->second.outstanding;
  ++it->second.acquired;
  return kLmNoError;
}

LmErr BasicSuite::Release(const char* name, int32_t version) {
  if (!name) return kLmErrParam;
  auto it = entries_.find(Key(name, version));
  // Looks at the count alone, not at the table or the withheld mark, and keeps it from going below
  // 0. One acquire and two releases leave 0 outstanding and one unbalanced release.
  if (it == entries_.end() || it->second.outstanding == 0) {
    ++unbalancedReleases_;
    return kLmErrParam;
  }
  --it->second.outstanding;
  return kLmNoError;
}

int BasicSuite::Outstanding() const {
  int total = 0;
  for (const auto& [key, entry] : entries_) total += entry.outstanding;
  return total;
}

int BasicSuite::Outstanding(const std::string& name, int32_t version) const {
  auto it = entries_.find(Key(name, version));
  return it == entries_.end() ? 0 : it->second.outstanding;
}

int BasicSuite::AcquireCount(const std::string& name, int32_t version) const {
  auto it = entries_.find(Key(name, version));
  return it == entries_.end() ? 0 : it->second.acquired;
}

// Tables and withheld marks stay. A suite acquired before the reset and released after it counts
// as unbalanced.
void BasicSuite::ResetCounts() {
  for (auto& [key, entry] : entries_) {
    entry.outstanding = 0;
    entry.acquired = 0;
  }
  unbalancedReleases_ = 0;
}

namespace {

LmErr BasicAcquire(const char* name, int32_t version, const void** table) {
  return GuardSuiteCall("BasicSuite::Acquire", [&] {
    Host* host = Host::Current();
    if (!host) {
      if (table) *table = nullptr;
      // The lambda's return type is deduced, so the constant is converted to match the LmErr that
      // Acquire returns.
      return LmErr(kLmErrSuiteMissing);
    }
    return host->Suites().Acquire(name, version, table);
  });
}

LmErr BasicRelease(const char* name, int32_t version) {
  return GuardSuiteCall("BasicSuite::Release", [&] {
    Host* host = Host::Current();
    if (!host) return LmErr(kLmErrParam);
    return host->Suites().Release(name, version);
  });
}

LmBool BasicIsEqual(const char* a, const char* b) {
  // Two nulls are equal and a null differs from any string; strcmp accepts neither.
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

const LmBasicSuite kBasicSuite = {BasicAcquire, BasicRelease, BasicIsEqual};

}  // namespace

const LmBasicSuite* BasicSuite::Table() { return &kBasicSuite; }

}  // namespace host
