// Files and folders on Windows, through the wide calls: each ANSI path is converted once at this
// border, so a name means the same file whatever the process's own code page. Failures leave the
// reason in errno.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/AtomicWriter.h"
#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/ThreadSafety.h"
#include "platform/windows/WindowsInternal.h"

namespace platform {
namespace {

using internal::Fail;
using internal::FailWithLastError;
using internal::ToWidePath;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The last component of a wide path, trailing separators ignored; the path itself for a root.
std::wstring LastComponent(std::wstring_view path) {
  while (path.size() > 1 && IsSeparator(path.back()) && path[path.size() - 2] != L':') {
    path.remove_suffix(1);
  }
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring_view::npos || separator + 1 == path.size()) {
    return std::wstring(path);
  }
  return std::wstring(path.substr(separator + 1));
}

int64_t TicksOf(const FILETIME& time) {
  return static_cast<int64_t>(static_cast<uint64_t>(time.dwHighDateTime) << 32 |
                              time.dwLowDateTime);
}

bool AttributesOf(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA* data) {
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, data) == 0) {
    return FailWithLastError();
  }
  // A trailing separator names a folder: a file with one is not there, as on other systems.
  if (!path.empty() && IsSeparator(path.back()) &&
      (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return Fail(ENOTDIR);
  }
  return true;
}

// Files opened for writing, each with the writer whose temporary file its stream fills. The
// runtime's streams have no hook at their close, so CloseFile finds the writer here and commits.
Mutex openWritesMutex;
std::map<std::FILE*, std::unique_ptr<AtomicWriter>> openWrites GUARDED_BY(openWritesMutex);

// Opens a regular file for reading; null with errno set otherwise (EISDIR for a folder, EINVAL
// for a device or a pipe, which is refused before anything is read from it).
std::FILE* OpenForReading(const std::wstring& path, bool text) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0 &&
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return nullptr;
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return nullptr;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    errno = EINVAL;
    return nullptr;
  }
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | (text ? _O_TEXT : _O_BINARY));
  if (fd < 0) {
    CloseHandle(file);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* stream = _wfdopen(fd, text ? L"rt" : L"rb");
  if (stream == nullptr) {
    const int error = errno;
    _close(fd);
    errno = error;
  }
  return stream;
}

// The stream writes into a second descriptor of the writer's temporary file (both share one
// position), in the text or binary mode asked for; CloseFile commits.
std::FILE* OpenForWriting(const std::wstring& path, bool canRead, bool text) {
  const std::string systemPath = internal::WideToUtf8(path);
  // Refused as an opening in place would refuse it, before any temporary file is made.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0) {
    int error = 0;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      error = EISDIR;
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      error = EACCES;
    }
    if (error != 0) {
      internal::RecordWriteFailure(systemPath, "open", error);
      errno = error;
      return nullptr;
    }
  }
  auto writer = std::make_unique<AtomicWriter>();
  if (!writer->Open(systemPath)) return nullptr;
  const int fd = _dup(writer->Descriptor());
  std::FILE* stream = nullptr;
  if (fd >= 0) {
    _setmode(fd, text ? _O_TEXT : _O_BINARY);
    stream = _wfdopen(fd, canRead ? (text ? L"w+t" : L"w+b") : (text ? L"wt" : L"wb"));
  }
  if (stream == nullptr) {
    const int error = errno;
    if (fd >= 0) _close(fd);
    internal::RecordWriteFailure(systemPath, "open", error);
    errno = error;
    return nullptr;
  }
  MutexLock lock(openWritesMutex);
  openWrites.emplace(stream, std::move(writer));
  return stream;
}

}  // namespace

bool ReadFileAttributes(const char* path, FileAttributes* attributes) {
  std::wstring widePath;
  if (!ToWidePath(path, &widePath)) return false;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!AttributesOf(widePath, &data)) return false;
  if (attributes != nullptr) {
    attributes->isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    attributes->isReadOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  }
  return true;
}

bool CreateFolder(const char* path) {
  std::wstring widePath;
  if (!ToWidePath(path, &widePath)) return false;
  if (CreateDirectoryW(widePath.c_str(), nullptr) == 0) return FailWithLastError();
  return true;
}

bool CopyFileReplacing(const char* from, const char* to) {
  std::wstring source, target;
  if (!ToWidePath(from, &source) || !ToWidePath(to, &target)) return false;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!AttributesOf(source, &data)) return false;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(EISDIR);
  if (GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data) != 0) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(EISDIR);
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return Fail(EACCES);
  }
  HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return FailWithLastError();
  // Written beside the target and moved over it, so that the target is either the old file or
  // the whole copy, never a part.
  AtomicWriter out;
  bool copied = out.Open(internal::WideToUtf8(target));
  int error = errno;
  char buffer[1 << 16];
  while (copied) {
    DWORD count = 0;
    if (ReadFile(in, buffer, sizeof buffer, &count, nullptr) == 0) {
      FailWithLastError();
      error = errno;
      out.Abandon();
      copied = false;
    } else if (count == 0) {
      break;
    } else if (!out.Write(buffer, count)) {
      error = errno;
      copied = false;
    }
  }
  // Like a copy on this system: the same last-write time as the source.
  FILETIME lastWrite;
  if (copied && (GetFileTime(in, nullptr, nullptr, &lastWrite) == 0 ||
                 SetFileTime(reinterpret_cast<HANDLE>(_get_osfhandle(out.Descriptor())), nullptr,
                             nullptr, &lastWrite) == 0)) {
    FailWithLastError();
    error = errno;
    internal::RecordWriteFailure(out.Path(), "set the times of", error);
    out.Abandon();
    copied = false;
  }
  CloseHandle(in);
  if (!copied) return Fail(error);
  return out.Commit();
}

bool RemoveFile(const char* path) {
  std::wstring widePath;
  if (!ToWidePath(path, &widePath)) return false;
  if (DeleteFileW(widePath.c_str()) == 0) return FailWithLastError();
  return true;
}

bool FindFile(const char* path, FoundFile* found) {
  std::wstring widePath;
  if (!ToWidePath(path, &widePath)) return false;
  if (std::strpbrk(path, "*?") != nullptr) return Fail(EINVAL);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!AttributesOf(widePath, &data)) return false;
  if (found != nullptr) {
    bool lossless = true;
    found->name = internal::WideToAnsi(LastComponent(widePath), &lossless);
    found->isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    found->size = found->isDirectory
                      ? 0
                      : static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    found->lastWrite.ticks = TicksOf(data.ftLastWriteTime);
  }
  return true;
}

bool ToLocalDosDateTime(FileTimeValue time, uint16_t* dosDate, uint16_t* dosTime) {
  if (time.ticks < 0) return Fail(EINVAL);
  FILETIME universal, local;
  universal.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(time.ticks));
  universal.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(time.ticks) >> 32);
  WORD date = 0, clock = 0;
  if (FileTimeToLocalFileTime(&universal, &local) == 0) return Fail(EOVERFLOW);
  // Gives false for times before 1980 and after 2107, which the layout cannot hold.
  if (FileTimeToDosDateTime(&local, &date, &clock) == 0) return Fail(EINVAL);
  if (dosDate != nullptr) *dosDate = date;
  if (dosTime != nullptr) *dosTime = clock;
  return true;
}

std::FILE* OpenFile(const char* path, const char* mode) {
  std::wstring widePath;
  if (!ToWidePath(path, &widePath)) return nullptr;
  // Text mode is the runtime's: a line feed is stored as CR LF, and CR LF is read as one.
  internal::OpenMode parsed;
  if (!internal::ParseOpenMode(mode, &parsed)) return nullptr;
  if (!parsed.write) return OpenForReading(widePath, parsed.text);
  return OpenForWriting(widePath, parsed.update, parsed.text);
}

int CloseFile(std::FILE* file) {
  if (file == nullptr) {
    errno = EINVAL;
    return EOF;
  }
  std::unique_ptr<AtomicWriter> writer;
  {
    MutexLock lock(openWritesMutex);
    const auto found = openWrites.find(file);
    if (found != openWrites.end()) {
      writer = std::move(found->second);
      openWrites.erase(found);
    }
  }
  if (writer == nullptr) return std::fclose(file);
  // The stream's buffer drains into the temporary file, which then replaces the target.
  bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
  int error = written ? 0 : errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    if (error == 0) error = EIO;
    internal::RecordWriteFailure(writer->Path(), "write", error);
    writer->Abandon();
    errno = error;
    return EOF;
  }
  return writer->Commit() ? 0 : EOF;
}

std::time_t OpenFileModificationTime(std::FILE* file) {
  if (file == nullptr) return -1;
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0) return -1;
  return static_cast<std::time_t>(info.st_mtime);
}

ReadResult ReadRegularFile(const char* path, size_t limit, std::string* bytes) {
  bytes->clear();
  std::wstring widePath;
  if (!ToWidePath(path, &widePath)) return ReadResult::kCannotOpen;
  // Devices have no attributes: what they are shows once they are opened.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (AttributesOf(widePath, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return ReadResult::kNotRegularFile;
  }
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return ReadResult::kCannotOpen;
  }
  ReadResult result = ReadResult::kRead;
  LARGE_INTEGER size;
  // A device or a pipe in place of a file is refused before anything is read from it.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    result = ReadResult::kNotRegularFile;
  } else if (GetFileSizeEx(file, &size) == 0) {
    FailWithLastError();
    result = ReadResult::kCannotOpen;
  } else if (static_cast<uint64_t>(size.QuadPart) > limit) {
    result = ReadResult::kTooLarge;
  } else {
    // The size is only a hint: a file that grows while it is read is cut off one byte past the
    // limit, and refused.
    bytes->resize(static_cast<size_t>(size.QuadPart));
    size_t filled = 0;
    for (;;) {
      if (filled == bytes->size()) {
        if (bytes->size() > limit) break;
        bytes->resize(std::min(limit + 1, bytes->size() + (bytes->size() / 2) + 4096));
      }
      DWORD count = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes->size() - filled, 1 << 30));
      if (ReadFile(file, bytes->data() + filled, wanted, &count, nullptr) == 0) {
        FailWithLastError();
        result = ReadResult::kCannotOpen;
        break;
      }
      if (count == 0) break;
      filled += count;
    }
    bytes->resize(filled);
    if (result == ReadResult::kRead && filled > limit) result = ReadResult::kTooLarge;
  }
  CloseHandle(file);
  if (result != ReadResult::kRead) bytes->clear();
  return result;
}

// Every write here is flushed and in place when its commit returns.
bool FlushWrites() { return true; }

}  // namespace platform
