// Reading folders on Windows, through the wide calls: native paths are UTF-8 inside the host and
// UTF-16 at the system. A folder's identity is its volume and file index.
#include "base/FolderReader.h"

#include <windows.h>

#include <cerrno>

#include "base/Utf8Path.h"

namespace host {
namespace {

// The volume and file index of the file or folder at path, links followed.
bool Identify(const std::wstring& path, bool* isFolder, uint64_t* device, uint64_t* inode) {
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok) return false;
  *isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  *device = info.dwVolumeSerialNumber;
  *inode = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

}  // namespace

bool FolderReader::Read(const std::string& nativeFolder, std::vector<FolderEntry>* entries,
                        int* error) const {
  const std::wstring folder = Utf8Path(nativeFolder).wstring();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    *error = ErrnoOf(GetLastError());
    return false;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    bool isFolder = false;
    uint64_t device = 0, inode = 0;
    // A dangling link or a device is left out, as the Linux reader does.
    if (!Identify(folder + name, &isFolder, &device, &inode)) continue;
    const bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entries->push_back(
        FolderEntry{PathUtf8(std::filesystem::path(name)), isFolder, isLink, device, inode});
  } while (FindNextFileW(search, &found));
  const DWORD last = GetLastError();
  FindClose(search);
  if (last != ERROR_NO_MORE_FILES) {
    *error = ErrnoOf(last);
    return false;
  }
  return true;
}

bool IdentifyFolder(const std::string& nativeFolder, uint64_t* device, uint64_t* inode) {
  bool isFolder = false;
  return Identify(Utf8Path(nativeFolder).wstring(), &isFolder, device, inode) && isFolder;
}

}  // namespace host
