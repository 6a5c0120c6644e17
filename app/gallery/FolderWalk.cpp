/*
 * Walks folders through open descriptors. The path overload opens the top folder and hands its
 * descriptor to the other, which owns it from then on and calls itself for each subfolder the
 * visitor accepts. An entry that fails makes the result false but does not stop the walk.
 */
#include "gallery/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace app {

bool WalkFolder(int fd, const std::string& prefix, const FolderVisit& visit) {
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return false;
  }
  bool complete = true;
  while (const struct dirent* entry = ::readdir(folder)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat info {};
    if (::fstatat(::dirfd(folder), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      complete = false;
      continue;
    }
    const std::string relative = prefix + name;
    if (!visit(relative, info) || !S_ISDIR(info.st_mode)) continue;
    const int sub =
        ::openat(::dirfd(folder), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder swapped for a link since the fstatat above fails to open, and so counts as unread.
    if (sub < 0 || !WalkFolder(sub, relative + "/", visit)) complete = false;
  }
  ::closedir(folder);
  return complete;
}

bool WalkFolder(const std::filesystem::path& folder, const FolderVisit& visit) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  return WalkFolder(fd, "", visit);
}

}  // namespace app
