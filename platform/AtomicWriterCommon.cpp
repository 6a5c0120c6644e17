// The parts of the atomic writer that are the same on every system: the names of its temporary
// files, the end of a failed step, the one-call write, the record of the first failed write of a
// run and that of the files a write left as they were.
#include <cerrno>
#include <utility>

#include "platform/AtomicWriter.h"
#include "platform/Internal.h"
#include "platform/ThreadSafety.h"

namespace platform {
namespace {

// The first failed write since the last TakeWriteFailure.
Mutex failureMutex;
bool hasFailure GUARDED_BY(failureMutex) = false;
WriteFailure firstFailure GUARDED_BY(failureMutex);

Mutex unchangedMutex;
std::vector<std::string> unchangedFiles GUARDED_BY(unchangedMutex);

}  // namespace

void internal::RecordUnchangedFile(const std::string& systemPath) {
  MutexLock lock(unchangedMutex);
  unchangedFiles.push_back(systemPath);
}

std::vector<std::string> TakeUnchangedFiles() {
  MutexLock lock(unchangedMutex);
  return std::exchange(unchangedFiles, {});
}

void internal::RecordWriteFailure(const std::string& systemPath, const char* operation, int error) {
  MutexLock lock(failureMutex);
  if (hasFailure) return;
  hasFailure = true;
  firstFailure = WriteFailure{systemPath, operation, error, ""};
}

void internal::RecordWriteFailureMessage(const std::string& systemPath, const std::string& message,
                                         int error) {
  MutexLock lock(failureMutex);
  if (hasFailure) return;
  hasFailure = true;
  firstFailure = WriteFailure{systemPath, "", error, message};
}

bool TakeWriteFailure(WriteFailure* failure) {
  MutexLock lock(failureMutex);
  if (!hasFailure) return false;
  if (failure != nullptr) *failure = std::move(firstFailure);
  hasFailure = false;
  firstFailure = WriteFailure();
  return true;
}

bool IsTemporaryName(std::string_view name) {
  constexpr size_t kLength = kTemporaryPrefix.size() + internal::kTemporaryRandomLength;
  if (name.size() != kLength) return false;
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
  for (const char c : name.substr(kTemporaryPrefix.size())) {
    const bool isAlphanumeric =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!isAlphanumeric) return false;
  }
  return true;
}

AtomicWriter::~AtomicWriter() { Abandon(); }

bool AtomicWriter::Fail(const char* step) {
  failedStep_ = step;
  internal::RecordWriteFailure(path_, step, errno);
  Abandon();
  return false;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, const char** failedStep,
                         int mode) {
  AtomicWriter writer;
  const bool written =
      writer.Open(path, mode) && writer.Write(data.data(), data.size()) && writer.Commit();
  if (!written && failedStep != nullptr) *failedStep = writer.FailedStep();
  return written;
}

}  // namespace platform
