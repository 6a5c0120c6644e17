// Whole-file writes on a POSIX file system.
#include "platform/AtomicWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Internal.h"
#include "platform/ThreadSafety.h"

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind(kSeparator);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The fault tests end the process at a named point of a save, as a kill -9 would, without
// racing a timer: VITRINE_TEST_STOP="POINT:SUFFIX[:N]" stops at the Nth (default first) time
// that POINT ("before-rename" or "after-rename") is reached for a path ending with SUFFIX.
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
  if (++seen == wanted) ::raise(SIGKILL);
}

// Flushes a folder's entries to disk. File systems that cannot flush a folder say so with
// EINVAL or ENOTSUP; that loses nothing, so it counts as done.
bool FlushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int error = errno;
  ::close(fd);
  errno = error;
  return flushed;
}

}  // namespace

bool AtomicWriter::Open(const std::string& path, int mode) {
  Abandon();
  path_ = path;
  const std::string folder = FolderOf(path);
  temporary_ = (folder == "/" ? folder : folder + kSeparator) + std::string(kTemporaryPrefix) +
               std::string(internal::kTemporaryRandomLength, 'X');
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temporary_.clear();
    failedStep_ = "create a temporary file for";
    internal::RecordWriteFailure(path_, failedStep_, errno);
    return false;
  }
  if (mode != kKeepMode) {
    mode_ = static_cast<mode_t>(mode);
  } else {
    // lstat: a link at the target is replaced, so its target's permissions do not count.
    struct stat old;
    const bool replacesFile = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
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
  // mkostemp makes the file private; it gets its real permissions before anyone can see it.
  if (::fchmod(fd_, mode_) != 0) return Fail("set the permissions of");
  // The data is on disk before the name points at it, so a crash leaves the old file or the
  // whole new one, never an empty one. An empty one has no data to wait for.
  struct stat written;
  const bool isEmpty = ::fstat(fd_, &written) == 0 && written.st_size == 0;
  if (!isEmpty && ::fsync(fd_) != 0) return Fail("flush");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    errno = error;
    failedStep_ = "close";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  StopIfAsked("before-rename", path_);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    errno = error;
    failedStep_ = "replace";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  temporary_.clear();
  StopIfAsked("after-rename", path_);
  if (!isEmpty && !FlushFolder(FolderOf(path_))) {
    failedStep_ = "flush the folder of";
    internal::RecordWriteFailure(path_, failedStep_, errno);
    return false;
  }
  return true;
}

void AtomicWriter::Abandon() {
  const int error = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  errno = error;
}

}  // namespace platform
