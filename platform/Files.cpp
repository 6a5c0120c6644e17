// Files and folders on a POSIX file system, reached through UTF-8 names. Failures leave the
// reason in errno.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/AtomicWriter.h"
#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/ThreadSafety.h"

namespace platform {
namespace {

using internal::Fail;
using internal::ToSystemPath;

// Seconds between 1601-01-01 and 1970-01-01, the two epochs of file times.
constexpr int64_t kEpochDifference = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;

// Read-only means what a user would expect of the attribute: no write permission at all, or
// none for this user. The first part matters for privileged users, whom access() lets write
// anything.
bool IsReadOnly(const internal::Location& location, const struct stat& info) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(location.Folder(), location.Name(), W_OK, 0) != 0;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now; false (errno set) when the close reports a failed write.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool CopyContents(int from, AtomicWriter* to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = read(from, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (count == 0) return true;
    if (!to->Write(buffer, static_cast<size_t>(count))) return false;
  }
}

// Reads count bytes at offset, retrying short and interrupted reads; false at a failure or when
// the file ends first.
bool ReadExactly(int fd, char* buffer, size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t got = pread(fd, buffer, count, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    count -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

// Whether the file at path is a regular file, not a link, of size bytes that are those
// newBytesAt(offset, count) gives (a pointer to count new bytes from offset, or null when they
// cannot be had); *old is its status then. errno is left as it was.
template <typename NewBytesAt>
bool HoldsSameBytes(const std::string& path, off_t size, NewBytesAt newBytesAt, struct stat* old) {
  const int error = errno;
  internal::Location location;
  FileDescriptor target(location.Resolve(path)
                            ? openat(location.Folder(), location.Name(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                            : -1);
  bool same = target.get() >= 0 && fstat(target.get(), old) == 0 && S_ISREG(old->st_mode) &&
              old->st_size == size;
  char oldBytes[1 << 14];
  for (off_t offset = 0; same && offset < size;) {
    const size_t count = static_cast<size_t>(std::min<off_t>(sizeof oldBytes, size - offset));
    const char* newBytes = nullptr;
    same = ReadExactly(target.get(), oldBytes, count, offset) &&
           (newBytes = newBytesAt(offset, count)) != nullptr &&
           std::memcmp(oldBytes, newBytes, count) == 0;
    offset += static_cast<off_t>(count);
  }
  errno = error;
  return same;
}

// Whether the file at target, not a link, is what a copy of the open file source (of
// sourceInfo) would make: the same bytes, permissions and last-write time.
bool IsCopyOf(int source, const struct stat& sourceInfo, const std::string& target,
              struct stat* targetInfo) {
  internal::Location location;
  struct stat info;
  if (!location.Resolve(target) ||
      fstatat(location.Folder(), location.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode) || (info.st_mode & 07777) != (sourceInfo.st_mode & 07777) ||
      info.st_mtim.tv_sec != sourceInfo.st_mtim.tv_sec ||
      info.st_mtim.tv_nsec != sourceInfo.st_mtim.tv_nsec) {
    return false;
  }
  char bytes[1 << 14];
  return HoldsSameBytes(
      target, sourceInfo.st_size,
      [&](off_t offset, size_t count) {
        return ReadExactly(source, bytes, count, offset) ? bytes : nullptr;
      },
      targetInfo);
}

// Puts an empty file at path as a stream that wrote nothing makes it: left as it is when it is an
// empty regular file already, else replaced by one (failures recorded by the writer).
void MakeEmptyFile(const std::string& path) {
  struct stat old;
  if (HoldsSameBytes(
          path, 0, [](off_t, size_t) { return ""; }, &old)) {
    internal::RecordUnchangedFile(path);
    internal::ReportCommit(path, old, true);
    return;
  }
  AtomicWriter writer;
  if (writer.Open(path)) writer.Commit();
}

// ---- Empty files put off while the committer runs
// The module empties each output just before the host's save replaces it. While the committer
// runs (a run of the host, platform/AtomicWriter.h), an empty file closed under a held folder is
// put off: the save that follows replaces the old file itself and the empty one is never made.
// It is made when anything else looks at its path first, and at FlushWrites.
struct PutOffFile {
  int folder;  // held: open until the folders are released, after the run
  std::string name;
  std::string path;
};

Mutex putOffMutex;
std::vector<PutOffFile> putOffFiles GUARDED_BY(putOffMutex);
std::atomic<size_t> putOffCount{0};

// Whether the empty file at path is put off (false: the caller makes it now).
bool PutOffEmptyFile(const std::string& path) {
  internal::Location location;
  if (!internal::IsCommitterRunning() || !location.Resolve(path) || !location.IsHeld()) {
    return false;
  }
  MutexLock lock(putOffMutex);
  putOffFiles.push_back({location.Folder(), location.Name(), path});
  putOffCount.store(putOffFiles.size());
  return true;
}

// The stream of a file opened for writing. Its bytes go to an AtomicWriter, whose commit at the
// stream's close puts the file in place. A stream that replaces a regular file (or, under a held
// folder, makes a new one) first holds its bytes in memory, up to kHeldWriteLimit: when the file
// holds exactly those bytes already, no temporary file is ever made. Only when they differ, or
// pass the limit, or the stream is read or moved in, is the writer opened.
class WriteStream {
 public:
  WriteStream(std::string path, bool mayMatch) : path_(std::move(path)), mayMatch_(mayMatch) {}

  AtomicWriter& Writer() { return writer_; }
  bool IsHolding() const { return isHolding_; }
  size_t HeldSize() const { return held_.size(); }

  // Opens the writer and hands it what was held; false (errno set, the failure recorded) when
  // that fails.
  bool StopHolding() {
    isHolding_ = false;
    if (!writer_.Open(path_)) return false;
    const bool written = writer_.Write(held_.data(), held_.size());
    held_.clear();
    held_.shrink_to_fit();
    return written;
  }

  bool Write(const char* data, size_t size) {
    if (isHolding_ && held_.size() + size <= kHeldWriteLimit) {
      held_.append(data, size);
      return true;
    }
    if (isHolding_ && !StopHolding()) return false;
    return writer_.Write(data, size);
  }

  // 0 once the file holds the bytes written, else -1 (errno set, the failure recorded).
  int Close() {
    const off_t size = static_cast<off_t>(held_.size());
    struct stat old;
    if (isHolding_) {
      if (size == 0 && PutOffEmptyFile(path_)) return 0;
      if (mayMatch_ &&
          HoldsSameBytes(
              path_, size, [&](off_t offset, size_t) { return held_.data() + offset; }, &old)) {
        internal::RecordUnchangedFile(path_);
        internal::ReportCommit(path_, old, true);
        return 0;
      }
      return StopHolding() && writer_.Commit() ? 0 : -1;
    }
    // A writer abandoned after a failed write has recorded its failure already.
    const int fd = writer_.Descriptor();
    if (fd < 0) return -1;
    // A file that holds these bytes already is left as it is (it keeps its permissions anyway):
    // a rebuild then neither rewrites nor flushes its pages, and they keep their times.
    struct stat now;
    char newBytes[1 << 14];
    const auto readBack = [&](off_t offset, size_t count) -> const char* {
      return ReadExactly(fd, newBytes, count, offset) ? newBytes : nullptr;
    };
    if (fstat(fd, &now) == 0 && HoldsSameBytes(path_, now.st_size, readBack, &old)) {
      internal::RecordUnchangedFile(path_);
      internal::ReportCommit(path_, old, true);
      writer_.Abandon();
      return 0;
    }
    return writer_.Commit() ? 0 : -1;
  }

 private:
  std::string path_;
  bool mayMatch_;  // a regular file was at the path when the stream was opened
  AtomicWriter writer_;
  std::string held_;
  bool isHolding_ = true;
};

// The stream functions of a file opened for writing.
ssize_t StreamWrite(void* cookie, const char* data, size_t size) {
  auto* stream = static_cast<WriteStream*>(cookie);
  if (stream->Write(data, size)) return static_cast<ssize_t>(size);
  return -1;
}

// Only a stream opened for update reads; its writer is open from the start.
ssize_t StreamRead(void* cookie, char* data, size_t size) {
  auto* stream = static_cast<WriteStream*>(cookie);
  if (stream->IsHolding() && !stream->StopHolding()) return -1;
  return read(stream->Writer().Descriptor(), data, size);
}

int StreamSeek(void* cookie, off64_t* offset, int whence) {
  auto* stream = static_cast<WriteStream*>(cookie);
  // The stream library asks where the end of the held bytes is (an update stream does so at
  // its close): that needs no file.
  if (stream->IsHolding() && (whence == SEEK_CUR || whence == SEEK_END) && *offset == 0) {
    *offset = static_cast<off64_t>(stream->HeldSize());
    return 0;
  }
  // Any other position is one in the temporary file.
  if (stream->IsHolding() && !stream->StopHolding()) return -1;
  const off64_t position = lseek64(stream->Writer().Descriptor(), *offset, whence);
  if (position < 0) return -1;
  *offset = position;
  return 0;
}

int StreamClose(void* cookie) {
  std::unique_ptr<WriteStream> stream(static_cast<WriteStream*>(cookie));
  return stream->Close();
}

// Opens a regular file for reading; null with errno set otherwise (EISDIR for a folder, EINVAL
// for a FIFO, a socket or a device). The open does not block, so that a FIFO in place of a file
// is refused at once instead of waiting for a writer that never comes.
std::FILE* OpenForReading(const std::string& systemPath) {
  internal::Location location;
  if (!location.Resolve(systemPath)) return nullptr;
  const int fd = openat(location.Folder(), location.Name(),
                        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | location.OpenFlags());
  if (fd < 0) return nullptr;
  struct stat info;
  int error = 0;
  if (fstat(fd, &info) != 0)
    error = errno;
  else if (!S_ISREG(info.st_mode))
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  std::FILE* file = error == 0 ? fdopen(fd, "r") : nullptr;
  if (file != nullptr) return file;
  if (error == 0) error = errno;
  close(fd);
  errno = error;
  return nullptr;
}

std::FILE* OpenForWriting(const std::string& systemPath, bool canRead) {
  // Refused as an opening in place would refuse it, before any temporary file is made: a folder
  // in the way, or a read-only file (no write bit, or one this user may not write). A link is
  // replaced, whatever it points at.
  internal::Location location;
  if (!location.Resolve(systemPath)) {
    internal::RecordWriteFailure(systemPath, "open", errno);
    return nullptr;
  }
  struct stat info;
  const bool exists = fstatat(location.Folder(), location.Name(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists) {
    int error = 0;
    if (S_ISDIR(info.st_mode))
      error = EISDIR;
    else if (S_ISREG(info.st_mode) && IsReadOnly(location, info))
      error = EACCES;  // the owner's mode too, as the read-only attribute refuses everyone
    if (error != 0) {
      internal::RecordWriteFailure(systemPath, "open", error);
      errno = error;
      return nullptr;
    }
  }
  // Only a regular file can already hold the new bytes. Under a held folder the folders on the
  // way are known to exist, so a new file is held as well (and a stream for update until it is
  // read); anywhere else any other stream gets its temporary file at once, so that a missing
  // folder fails the open.
  const bool isRegular = exists && S_ISREG(info.st_mode);
  const bool mayHold = location.IsHeld() ? !exists || isRegular : isRegular && !canRead;
  auto stream = std::make_unique<WriteStream>(systemPath, isRegular);
  if (!mayHold && !stream->StopHolding()) return nullptr;
  const cookie_io_functions_t functions = {canRead ? StreamRead : nullptr, StreamWrite, StreamSeek,
                                           StreamClose};
  std::FILE* file = fopencookie(stream.get(), canRead ? "w+" : "w", functions);
  if (file != nullptr) stream.release();
  return file;
}

// The last component of a path, trailing separators ignored; "/" for the root.
std::string LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == kSeparator) path.remove_suffix(1);
  if (path == "/") return std::string(path);
  const size_t slash = path.rfind(kSeparator);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

bool ReadFileAttributes(const char* path, FileAttributes* attributes) {
  std::string systemPath;
  if (!ToSystemPath(path, &systemPath)) return false;
  internal::Location location;
  if (!location.Resolve(systemPath, false, true)) return false;
  // An output's empty file put off till its save: a writable file (OpenFile checked that).
  if (location.IsHeld() && internal::IsPutOffEmptyFile(location.Folder(), location.Name())) {
    if (attributes != nullptr) *attributes = FileAttributes{};
    return true;
  }
  struct stat info;
  if (fstatat(location.Folder(), location.Name(), &info, location.StatFlags()) != 0) {
    return Fail(errno);
  }
  if (attributes != nullptr) {
    attributes->isDirectory = S_ISDIR(info.st_mode);
    attributes->isReadOnly = IsReadOnly(location, info);
  }
  return true;
}

bool CreateFolder(const char* path) {
  std::string systemPath;
  if (!ToSystemPath(path, &systemPath)) return false;
  internal::Location location;
  if (!location.Resolve(systemPath)) return false;
  if (mkdirat(location.Folder(), location.Name(), 0777) != 0) return Fail(errno);
  return true;
}

bool CopyFileReplacing(const char* from, const char* to) {
  std::string source, target;
  if (!ToSystemPath(from, &source) || !ToSystemPath(to, &target)) return false;
  // Only a regular file is copied; under a held style no link is followed to it, and the open
  // does not wait on a FIFO.
  internal::Location fromLocation;
  if (!fromLocation.Resolve(source)) return false;
  FileDescriptor in(
      openat(fromLocation.Folder(), fromLocation.Name(),
             O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | fromLocation.OpenFlags()));
  if (in.get() < 0) return Fail(errno);
  struct stat sourceInfo;
  if (fstat(in.get(), &sourceInfo) != 0) return Fail(errno);
  if (S_ISDIR(sourceInfo.st_mode)) return Fail(EISDIR);
  if (!S_ISREG(sourceInfo.st_mode)) return Fail(EINVAL);
  // A read-only file is not replaced, as with the attribute it stands for.
  internal::Location toLocation;
  if (!toLocation.Resolve(target)) return false;
  struct stat targetInfo;
  if (fstatat(toLocation.Folder(), toLocation.Name(), &targetInfo, toLocation.StatFlags()) == 0) {
    if (S_ISDIR(targetInfo.st_mode)) return Fail(EISDIR);
    if (IsReadOnly(toLocation, targetInfo)) return Fail(EACCES);
  }
  // A target that is such a copy already is left as it is (a rebuild copies a style's images
  // again): recorded as written, as a page that holds its bytes is.
  if (IsCopyOf(in.get(), sourceInfo, target, &targetInfo)) {
    internal::RecordUnchangedFile(target);
    internal::ReportCommit(target, targetInfo, true);
    return true;
  }

  // Written beside the target and renamed over it, so that the target is either the old file
  // or the whole copy, never a part.
  AtomicWriter out;
  if (!out.Open(target, static_cast<int>(sourceInfo.st_mode & 07777))) return false;
  if (!CopyContents(in.get(), &out)) {
    const int error = errno;
    out.Abandon();
    return Fail(error);
  }
  // Like a copy on the original platform: the same last-write time as the source.
  const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  if (futimens(out.Descriptor(), times) != 0) {
    const int error = errno;
    internal::RecordWriteFailure(target, "set the times of", error);
    out.Abandon();
    return Fail(error);
  }
  if (!out.Commit()) return false;
  return true;
}

bool RemoveFile(const char* path) {
  std::string systemPath;
  if (!ToSystemPath(path, &systemPath)) return false;
  internal::Location location;
  if (!location.Resolve(systemPath)) return false;
  if (unlinkat(location.Folder(), location.Name(), 0) != 0) return Fail(errno);
  return true;
}

bool FindFile(const char* path, FoundFile* found) {
  std::string systemPath;
  if (!ToSystemPath(path, &systemPath)) return false;
  if (std::strpbrk(path, "*?") != nullptr) return Fail(EINVAL);
  internal::Location location;
  if (!location.Resolve(systemPath)) return false;
  struct stat info;
  if (fstatat(location.Folder(), location.Name(), &info, location.StatFlags()) != 0) {
    return Fail(errno);
  }
  if (found != nullptr) {
    found->name = LastComponent(path);
    found->isDirectory = S_ISDIR(info.st_mode);
    found->size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    found->lastWrite.ticks =
        (static_cast<int64_t>(info.st_mtim.tv_sec) + kEpochDifference) * kTicksPerSecond +
        info.st_mtim.tv_nsec / 100;
  }
  return true;
}

bool ToLocalDosDateTime(FileTimeValue time, uint16_t* dosDate, uint16_t* dosTime) {
  // Floor division, so that a time just before a second belongs to that earlier second.
  int64_t seconds = time.ticks / kTicksPerSecond;
  if (time.ticks % kTicksPerSecond < 0) --seconds;
  const std::time_t unixTime = static_cast<std::time_t>(seconds - kEpochDifference);
  struct tm local;
  if (localtime_r(&unixTime, &local) == nullptr) return Fail(EOVERFLOW);
  const int year = local.tm_year + 1900;
  // Seven bits of years from 1980.
  if (year < 1980 || year > 1980 + 127) return Fail(EINVAL);
  if (dosDate != nullptr) {
    *dosDate = static_cast<uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  }
  if (dosTime != nullptr) {
    // A leap second reads as 59: the field holds at most 29 two-second steps.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    *dosTime = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | second / 2);
  }
  return true;
}

std::FILE* OpenFile(const char* path, const char* mode) {
  std::string systemPath;
  if (!ToSystemPath(path, &systemPath)) return nullptr;
  internal::OpenMode parsed;
  if (!internal::ParseOpenMode(mode, &parsed)) return nullptr;
  if (!parsed.write) return OpenForReading(systemPath);
  return OpenForWriting(systemPath, parsed.update);
}

// The stream's own close commits a file opened for writing (StreamClose).
int CloseFile(std::FILE* file) {
  if (file == nullptr) {
    errno = EINVAL;
    return EOF;
  }
  return std::fclose(file);
}

std::time_t OpenFileModificationTime(std::FILE* file) {
  if (file == nullptr) return -1;
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return -1;
  return info.st_mtime;
}

ReadResult ReadRegularFile(const char* path, size_t limit, std::string* bytes) {
  bytes->clear();
  std::string systemPath;
  if (!ToSystemPath(path, &systemPath)) return ReadResult::kCannotOpen;
  // Without O_NONBLOCK the open itself would wait for a writer of a FIFO.
  internal::Location location;
  if (!location.Resolve(systemPath)) return ReadResult::kCannotOpen;
  FileDescriptor file(openat(location.Folder(), location.Name(),
                             O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | location.OpenFlags()));
  if (file.get() < 0) return ReadResult::kCannotOpen;
  struct stat info;
  if (fstat(file.get(), &info) != 0) return ReadResult::kCannotOpen;
  if (!S_ISREG(info.st_mode)) return ReadResult::kNotRegularFile;
  if (static_cast<uint64_t>(info.st_size) > limit) return ReadResult::kTooLarge;
  // The size is only a hint: a file that grows while it is read is cut off one byte past the
  // limit, and refused.
  bytes->resize(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) {
      if (bytes->size() > limit) break;
      bytes->resize(std::min(limit + 1, bytes->size() + (bytes->size() / 2) + 4096));
    }
    const ssize_t count = read(file.get(), bytes->data() + filled, bytes->size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      bytes->clear();
      return ReadResult::kCannotOpen;
    }
    if (count == 0) break;
    filled += static_cast<size_t>(count);
  }
  bytes->resize(filled);
  if (filled > limit) {
    bytes->clear();
    return ReadResult::kTooLarge;
  }
  return ReadResult::kRead;
}

void internal::SettleEmptyFile(int folder, const std::string& name, bool isReplaced) {
  if (putOffCount.load() == 0) return;
  std::string path;
  {
    MutexLock lock(putOffMutex);
    auto found = std::find_if(putOffFiles.begin(), putOffFiles.end(), [&](const PutOffFile& file) {
      return file.folder == folder && file.name == name;
    });
    if (found == putOffFiles.end()) return;
    path = found->path;
    putOffFiles.erase(found);
    putOffCount.store(putOffFiles.size());
  }
  if (!isReplaced) MakeEmptyFile(path);
}

bool internal::IsPutOffEmptyFile(int folder, const std::string& name) {
  if (putOffCount.load() == 0) return false;
  MutexLock lock(putOffMutex);
  return std::any_of(putOffFiles.begin(), putOffFiles.end(), [&](const PutOffFile& file) {
    return file.folder == folder && file.name == name;
  });
}

void internal::SettleEmptyFiles() {
  if (putOffCount.load() == 0) return;
  std::vector<PutOffFile> files;
  {
    MutexLock lock(putOffMutex);
    files.swap(putOffFiles);
    putOffCount.store(0);
  }
  for (const PutOffFile& file : files) MakeEmptyFile(file.path);
}

}  // namespace platform
