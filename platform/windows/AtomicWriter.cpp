// Whole-file writes on Windows: the content goes to a temporary file beside the target, which is
// flushed to disk and moved over the target in one step with write-through, so that the move is
// on disk (the folder's entry included) before it reports success. Permissions are not carried:
// the system keeps none in the mode bits, and callers refuse a read-only target before writing.
#include "platform/AtomicWriter.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/Internal.h"
#include "platform/windows/WindowsInternal.h"

namespace platform {
namespace {

using internal::FailWithLastError;
using internal::Utf8ToWidePath;

// The folder part of a path, with its separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Six characters that differ between calls and between processes; a name that exists already
// is skipped by the exclusive create, so they need not be unpredictable.
std::string RandomCharacters() {
  static constexpr char kAlphabet[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static std::atomic<uint64_t> counter{0};
  LARGE_INTEGER clock;
  QueryPerformanceCounter(&clock);
  uint64_t value = static_cast<uint64_t>(clock.QuadPart) ^
                   (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
                   (++counter * 0x9E3779B97F4A7C15ULL);
  // The finaliser of splitmix64 spreads every input bit over all characters.
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  value ^= value >> 31;
  std::string out;
  for (size_t i = 0; i < internal::kTemporaryRandomLength; ++i) {
    out.push_back(kAlphabet[value % (sizeof kAlphabet - 1)]);
    value /= sizeof kAlphabet - 1;
  }
  return out;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Removes a temporary file, keeping errno for the caller.
void RemoveTemporary(const std::string& temporary) {
  const int error = errno;
  std::wstring wide;
  if (Utf8ToWidePath(temporary, &wide)) DeleteFileW(wide.c_str());
  errno = error;
}

}  // namespace

bool AtomicWriter::Open(const std::string& path, int /*mode*/) {
  Abandon();
  path_ = path;
  std::wstring widePath;
  if (!Utf8ToWidePath(path, &widePath)) {
    failedStep_ = "create a temporary file for";
    internal::RecordWriteFailure(path_, failedStep_, errno);
    return false;
  }
  const std::string prefix = FolderOf(path) + std::string(kTemporaryPrefix);
  int error = EEXIST;  // what is left when every name tried is taken
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = prefix + RandomCharacters();
    std::wstring wide;
    Utf8ToWidePath(candidate, &wide);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD systemError = GetLastError();
      if (systemError == ERROR_FILE_EXISTS || systemError == ERROR_ALREADY_EXISTS) continue;
      FailWithLastError();
      error = errno;
      break;
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (fd_ < 0) {
      CloseHandle(file);
      DeleteFileW(wide.c_str());
      error = EMFILE;
      break;
    }
    temporary_ = candidate;
    return true;
  }
  errno = error;
  failedStep_ = "create a temporary file for";
  internal::RecordWriteFailure(path_, failedStep_, error);
  return false;
}

bool AtomicWriter::Write(const void* data, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    failedStep_ = "write";
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD wanted = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    DWORD written = 0;
    if (WriteFile(HandleOf(fd_), bytes, wanted, &written, nullptr) == 0) {
      FailWithLastError();
      return Fail("write");
    }
    bytes += written;
    size -= written;
  }
  return true;
}

bool AtomicWriter::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    failedStep_ = "write";
    return false;
  }
  // The data is on disk before the name points at it, so a crash leaves the old file or the
  // whole new one, never an empty one. An empty one has no data to wait for.
  LARGE_INTEGER written;
  const bool isEmpty = GetFileSizeEx(HandleOf(fd_), &written) != 0 && written.QuadPart == 0;
  if (!isEmpty && FlushFileBuffers(HandleOf(fd_)) == 0) {
    FailWithLastError();
    return Fail("flush");
  }
  const int fd = fd_;
  fd_ = -1;
  if (_close(fd) != 0) {
    const int error = errno;
    RemoveTemporary(temporary_);
    temporary_.clear();
    errno = error;
    failedStep_ = "close";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  std::wstring from, to;
  Utf8ToWidePath(temporary_, &from);
  Utf8ToWidePath(path_, &to);
  const DWORD flush = isEmpty ? 0 : MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | flush) == 0) {
    FailWithLastError();
    const int error = errno;
    RemoveTemporary(temporary_);
    temporary_.clear();
    failedStep_ = "replace";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicWriter::Abandon() {
  const int error = errno;
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) RemoveTemporary(temporary_);
  temporary_.clear();
  errno = error;
}

}  // namespace platform
