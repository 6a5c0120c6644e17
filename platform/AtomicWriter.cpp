// Whole-file writes on a POSIX file system, relative to the descriptor of the target's folder.
#include "platform/AtomicWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/Internal.h"
#include "platform/ThreadSafety.h"

namespace platform {
namespace {

// The fault tests end the process at a named point of a save, as a kill -9 would, without
// racing a timer: VITRINE_TEST_STOP="POINT:SUFFIX[:N]" stops at the Nth (default first) time
// that POINT ("before-rename" or "after-rename") is reached for a path ending with SUFFIX.
// With VITRINE_TEST_STOP_SIGNAL=STOP the process stops there instead (SIGSTOP), so that a race
// test can change the world at that very point and let it go on (SIGCONT).
void StopIfAsked(const char* point, const std::string& path) {
  static const char* const kRequest = std::getenv("VITRINE_TEST_STOP");
  if (kRequest == nullptr) return;
  static Mutex mutex;
  static int seen GUARDED_BY(mutex) = 0;
  const std::string_view request(kRequest);
  const size_t colon = request.find(':');
  if (colon == std::string_view::npos || request.substr(0, colon) != point) return;
  std::string_view suffix = request.substr(colon + 1);
  int wanted = 1;
  if (const size_t count = suffix.rfind(':'); count != std::string_view::npos) {
    wanted = std::atoi(std::string(suffix.substr(count + 1)).c_str());
    suffix = suffix.substr(0, count);
  }
  if (path.size() < suffix.size() ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) != 0) {
    return;
  }
  MutexLock lock(mutex);
  static const char* const kSignal = std::getenv("VITRINE_TEST_STOP_SIGNAL");
  const bool pauses = kSignal != nullptr && std::string_view(kSignal) == "STOP";
  if (++seen == wanted) ::raise(pauses ? SIGSTOP : SIGKILL);
}

// Flushes a folder's entries to disk. File systems that cannot flush a folder say so with
// EINVAL or ENOTSUP; that loses nothing, so it counts as done.
bool FlushFolder(int folder) { return ::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP; }

// A temporary file's name: kTemporaryPrefix and random letters and digits.
std::string TemporaryName() {
  static constexpr char kLetters[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937 random(std::random_device{}() ^
                                   static_cast<unsigned>(::getpid()) * 2654435761u);
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name(kTemporaryPrefix);
  for (size_t i = 0; i < internal::kTemporaryRandomLength; ++i) name += kLetters[pick(random)];
  return name;
}

}  // namespace

bool AtomicWriter::Open(const std::string& path, int mode) {
  Abandon();
  path_ = path;
  failedStep_ = "create a temporary file for";
  internal::Location location;
  if (!location.Resolve(path, true)) {
    // A held folder that refused (replaced, a link) has recorded why already.
    internal::RecordWriteFailure(path_, failedStep_, errno);
    return false;
  }
  folder_ = location.TakeFolder(&ownsFolder_);
  name_ = location.Name();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryName();
    fd_ = ::openat(folder_, temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0600);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    const int error = errno;
    internal::RecordWriteFailure(path_, failedStep_, error);
    CloseFolder();
    errno = error;
    return false;
  }
  if (mode != kKeepMode) {
    mode_ = static_cast<mode_t>(mode);
  } else {
    // Not followed: a link at the target is replaced, so its target's permissions do not count.
    struct stat old;
    const bool replacesFile =
        ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    mode_ = replacesFile ? (old.st_mode & 07777) : 0644;
  }
  return true;
}

bool AtomicWriter::Write(const void* data, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    failedStep_ = "write";
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail("write");
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool AtomicWriter::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    failedStep_ = "write";
    return false;
  }
  // The temporary file is private; it gets its real permissions before anyone can see it.
  if (::fchmod(fd_, mode_) != 0) return Fail("set the permissions of");
  // The data is on disk before the name points at it, so a crash leaves the old file or the
  // whole new one, never an empty one. An empty one has no data to wait for.
  struct stat written;
  if (::fstat(fd_, &written) != 0) return Fail("write");
  const bool isEmpty = written.st_size == 0;
  if (!isEmpty && ::fsync(fd_) != 0) return Fail("flush");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    Abandon();
    errno = error;
    failedStep_ = "close";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  StopIfAsked("before-rename", path_);
  // The folder is looked at again: a held one that was replaced meanwhile takes no rename.
  internal::Location again;
  if (!again.Resolve(path_) ||
      ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
    const int error = errno;
    Abandon();
    errno = error;
    failedStep_ = "replace";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  temporary_.clear();
  StopIfAsked("after-rename", path_);
  internal::ReportCommit(path_, written, false);
  const bool flushed = isEmpty || FlushFolder(folder_);
  const int error = errno;
  CloseFolder();
  if (!flushed) {
    failedStep_ = "flush the folder of";
    internal::RecordWriteFailure(path_, failedStep_, error);
    errno = error;
    return false;
  }
  return true;
}

void AtomicWriter::Abandon() {
  const int error = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty() && folder_ >= 0) ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  CloseFolder();
  errno = error;
}

void AtomicWriter::CloseFolder() {
  if (ownsFolder_ && folder_ >= 0) ::close(folder_);
  folder_ = -1;
  ownsFolder_ = false;
}

}  // namespace platform
