// Reading folders on Linux: readdir, with stat and lstat for the kind and the identity where the
// listing does not tell them.
#include "base/FolderReader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace host {

bool FolderReader::Read(const std::string& nativeFolder, std::vector<FolderEntry>* entries,
                        int* error) const {
  DIR* dir = ::opendir(nativeFolder.c_str());
  if (!dir) {
    *error = errno;
    return false;
  }
  // A regular file is told by the listing itself, without a look of its own: a large folder
  // of photos costs a handful of calls, not two per photo. Links, folders and file systems that
  // do not tell the type are looked at.
  struct stat folder {};
  const bool knowsFolder = ::fstat(::dirfd(dir), &folder) == 0;
  while (dirent* d = ::readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    if (d->d_type == DT_REG && knowsFolder) {
      entries->push_back(FolderEntry{d->d_name, false, false, static_cast<uint64_t>(folder.st_dev),
                                     static_cast<uint64_t>(d->d_ino)});
      continue;
    }
    std::string full = nativeFolder + d->d_name;
    struct stat st {};
    struct stat link {};
    if (::stat(full.c_str(), &st) != 0 || ::lstat(full.c_str(), &link) != 0) continue;
    bool isFolder = S_ISDIR(st.st_mode);
    if (!isFolder && !S_ISREG(st.st_mode)) continue;
    entries->push_back(
        FolderEntry{d->d_name, isFolder, S_ISLNK(link.st_mode), static_cast<uint64_t>(st.st_dev),
                    static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(link.st_dev),
                    static_cast<uint64_t>(link.st_ino)});
  }
  ::closedir(dir);
  return true;
}

bool IdentifyFolder(const std::string& nativeFolder, uint64_t* device, uint64_t* inode) {
  struct stat st {};
  if (::stat(nativeFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *device = static_cast<uint64_t>(st.st_dev);
  *inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

}  // namespace host
