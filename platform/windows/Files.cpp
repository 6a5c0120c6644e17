// Files and folders on Windows, through the wide calls: each ANSI path is converted once at this
// border, so a name means the same file whatever the process's own code page. Failures leave the
// reason in errno.

#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Internal.h"
#include "platform/Platform.h"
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
  // Copy beside the target and move over it, so that the target is either the old file or the
  // whole copy, never a part. The system's short temporary names fit any folder that the target
  // fits.
  const size_t separator = target.find_last_of(L"\\/");
  const std::wstring folder =
      separator == std::wstring::npos ? std::wstring(L".") : target.substr(0, separator + 1);
  wchar_t temporary[MAX_PATH + 16];
  if (folder.size() > MAX_PATH - 14 ||
      GetTempFileNameW(folder.c_str(), L"vit", 0, temporary) == 0) {
    return FailWithLastError();
  }
  // The copy keeps the source's attributes and last-write time, as a copy on this system does.
  if (CopyFileW(source.c_str(), temporary, FALSE) == 0 ||
      MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary);
    SetLastError(error);
    return FailWithLastError();
  }
  return true;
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
  if (mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  // Text mode is the runtime's: a line feed is stored as CR LF, and CR LF is read as one.
  std::wstring wideMode(mode, mode + std::strlen(mode));
  return _wfopen(widePath.c_str(), wideMode.c_str());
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
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!AttributesOf(widePath, &data)) return ReadResult::kCannotOpen;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ReadResult::kNotRegularFile;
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

}  // namespace platform
