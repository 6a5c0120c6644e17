// The lock that keeps two builds out of one destination: an advisory lock on the file
// ".vitrine-lock" in it, held from before the first write of a build to its end. A second
// build learns which process holds it; the lock goes with the process, however it ends, and
// the file is removed when the build ends.
#ifndef VITRINE_APP_DESTINATION_LOCK_H
#define VITRINE_APP_DESTINATION_LOCK_H

#include <filesystem>
#include <string>

#include "base/Status.h"

namespace app {

inline constexpr const char* kLockFileName = ".vitrine-lock";

class DestinationLock {
 public:
  DestinationLock() = default;
  // Releases the lock (see Release).
  ~DestinationLock() { Release(); }
  DestinationLock(const DestinationLock&) = delete;
  DestinationLock& operator=(const DestinationLock&) = delete;

  // Takes the lock of destination, an existing folder (through its held descriptor when the
  // run holds it). When another process holds it: with
  // wait, waits until it is free; without, fails with a message naming the process and what
  // to do.
  host::Status Acquire(const std::filesystem::path& destination, bool wait);
  // Removes the lock file and releases the lock, once the build is done; nothing when none is
  // held.
  void Release();
  // Whether the lock file the lock was taken on was there before, held by no one: a run that was
  // killed left it.
  bool FoundLeftFile() const { return foundLeftFile_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  int folder_ = -1;  // the destination: held, or the lock's own when ownsFolder_
  bool ownsFolder_ = false;
  bool foundLeftFile_ = false;
};

}  // namespace app

#endif  // VITRINE_APP_DESTINATION_LOCK_H
