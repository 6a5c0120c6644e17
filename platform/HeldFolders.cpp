// Held folders on a POSIX file system: descriptors opened with O_NOFOLLOW, and every path under
// one resolved component by component relative to them.
#include "platform/HeldFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <vector>

#include "platform/Internal.h"
#include "platform/ThreadSafety.h"

namespace platform {
namespace {

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// A folder below a held one, opened at its first use.
struct Subfolder {
  int fd = -1;
  Identity identity;
};

struct HeldRoot {
  std::string path;
  HeldKind kind = HeldKind::kDestination;
  int fd = -1;
  Identity identity;
  // Set once a folder of it was found replaced: nothing more is done under it, and every
  // refusal after that repeats the first one's message, so that whichever failure the run ends
  // with names the folder.
  bool isBroken = false;
  std::string brokenPath;
  std::string brokenMessage;
  int brokenError = 0;
  // By path relative to the root ("images", "album/pages").
  std::map<std::string, Subfolder> subfolders;
};

Mutex heldMutex;
std::vector<std::unique_ptr<HeldRoot>> heldRoots GUARDED_BY(heldMutex);

Mutex listenerMutex;
CommitListener commitListener GUARDED_BY(listenerMutex);

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The held root that path lies under (or is), the longest when several do; null for none.
HeldRoot* RootOf(const std::string& path) REQUIRES(heldMutex) {
  HeldRoot* found = nullptr;
  for (const auto& root : heldRoots) {
    const std::string& top = root->path;
    const bool isUnder = path.compare(0, top.size(), top) == 0 &&
                         (path.size() == top.size() || path[top.size()] == kSeparator);
    if (isUnder && (found == nullptr || top.size() > found->path.size())) found = root.get();
  }
  return found;
}

// Ends a resolution that found something that must stop the run: the root is no longer used,
// and the message goes to the run's failures.
bool Refuse(HeldRoot* root, const std::string& path, const std::string& message, int error) {
  if (root->kind == HeldKind::kDestination && !root->isBroken) {
    root->isBroken = true;
    root->brokenPath = path;
    root->brokenMessage = message;
    root->brokenError = error;
  }
  internal::RecordWriteFailureMessage(path, message, error);
  return internal::Fail(error);
}

bool RefuseReplaced(HeldRoot* root, const std::string& folder) {
  return Refuse(root, folder,
                "the folder " + folder +
                    " was replaced while the build ran (by a link or another folder); nothing "
                    "was written through it. Put the folder back, then run the same command "
                    "again",
                ESTALE);
}

bool RefuseLink(HeldRoot* root, const std::string& path) {
  if (root->kind == HeldKind::kStyle) {
    return Refuse(root, path,
                  "the style's file " + path +
                      " is a symbolic link; a style is published with the gallery, so it may "
                      "hold only real files and folders. Put a copy of the file in its place",
                  ELOOP);
  }
  return Refuse(root, path,
                "the folder " + path +
                    " is a symbolic link; the build writes only into real folders inside the "
                    "destination. Remove the link, or choose another destination",
                ELOOP);
}

}  // namespace

bool HoldFolder(const std::string& systemPath, HeldKind kind) {
  MutexLock lock(heldMutex);
  for (const auto& root : heldRoots) {
    if (root->path == systemPath) return true;
  }
  // A style root may be a link the user named; what lies under it may not.
  const int noFollow = kind == HeldKind::kDestination ? O_NOFOLLOW : 0;
  const int fd = ::open(systemPath.c_str(), O_RDONLY | O_DIRECTORY | noFollow | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return internal::Fail(error);
  }
  auto root = std::make_unique<HeldRoot>();
  root->path = systemPath;
  while (root->path.size() > 1 && root->path.back() == kSeparator) root->path.pop_back();
  root->kind = kind;
  root->fd = fd;
  root->identity = IdentityOf(info);
  heldRoots.push_back(std::move(root));
  return true;
}

void ReleaseHeldFolders() {
  MutexLock lock(heldMutex);
  for (const auto& root : heldRoots) {
    for (const auto& [name, folder] : root->subfolders) ::close(folder.fd);
    ::close(root->fd);
  }
  heldRoots.clear();
}

void ReleaseHeldFolder(const std::string& systemPath) {
  std::string path = systemPath;
  while (path.size() > 1 && path.back() == kSeparator) path.pop_back();
  MutexLock lock(heldMutex);
  for (auto it = heldRoots.begin(); it != heldRoots.end(); ++it) {
    if ((*it)->path != path) continue;
    for (const auto& [name, folder] : (*it)->subfolders) ::close(folder.fd);
    ::close((*it)->fd);
    heldRoots.erase(it);
    return;
  }
}

bool IsHeld(const std::string& systemPath) {
  MutexLock lock(heldMutex);
  return RootOf(systemPath) != nullptr;
}

int HeldFolderDescriptor(const std::string& systemPath) {
  internal::Location location;
  if (!location.Resolve(systemPath + kSeparator + '.')) return -1;
  if (!location.IsHeld()) {
    errno = ENOENT;
    return -1;
  }
  return location.Folder();
}

bool IsFolder(const std::string& systemPath) {
  internal::Location location;
  if (!location.Resolve(systemPath)) return false;
  struct stat info;
  return ::fstatat(location.Folder(), location.Name(), &info, location.StatFlags()) == 0 &&
         S_ISDIR(info.st_mode);
}

bool IsBroken(const std::string& systemPath, std::string* message) {
  MutexLock lock(heldMutex);
  const HeldRoot* root = RootOf(systemPath);
  if (root == nullptr || !root->isBroken) return false;
  if (message != nullptr) *message = root->brokenMessage;
  return true;
}

void SetCommitListener(CommitListener listener) {
  MutexLock lock(listenerMutex);
  commitListener = std::move(listener);
}

namespace internal {

void ReportCommit(const std::string& systemPath, const struct stat& info, bool unchanged) {
  MutexLock lock(listenerMutex);
  if (!commitListener) return;
  commitListener(CommittedFile{systemPath, static_cast<uint64_t>(info.st_size),
                               Nanoseconds(info.st_mtim), unchanged});
}

Location::~Location() {
  if (owned_ >= 0) ::close(owned_);
}

bool Location::Resolve(const std::string& systemPath, bool openFolder, bool isLook) {
  if (!Find(systemPath, openFolder)) return false;
  // A writer (the one caller that opens the folder) replaces a put-off empty file, and commits
  // after any pending commit anyway.
  if (isHeld_ && !isLook) SettleEmptyFile(folder_, name_, openFolder);
  if (!openFolder) WaitForPendingCommit(folder_, isHeld_, name_, systemPath);
  return true;
}

bool Location::Find(const std::string& systemPath, bool openFolder) {
  MutexLock lock(heldMutex);
  HeldRoot* root = RootOf(systemPath);
  if (root == nullptr) {
    isHeld_ = false;
    if (!openFolder) {
      folder_ = AT_FDCWD;
      name_ = systemPath;
      return true;
    }
    const size_t slash = systemPath.rfind(kSeparator);
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : systemPath.substr(0, slash);
    name_ = slash == std::string::npos ? systemPath : systemPath.substr(slash + 1);
    owned_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder_ = owned_;
    return owned_ >= 0;
  }
  isHeld_ = true;
  if (root->isBroken) return Refuse(root, root->brokenPath, root->brokenMessage, root->brokenError);
  if (root->kind == HeldKind::kDestination) {
    struct stat now;
    if (::lstat(root->path.c_str(), &now) != 0 || !(IdentityOf(now) == root->identity)) {
      return RefuseReplaced(root, root->path);
    }
  }
  // The components after the root; empty ones and "." name nothing, ".." would leave it.
  std::vector<std::string> parts;
  for (size_t start = root->path.size() + 1; start < systemPath.size();) {
    size_t end = systemPath.find(kSeparator, start);
    if (end == std::string::npos) end = systemPath.size();
    std::string part = systemPath.substr(start, end - start);
    if (part == "..") return Fail(EINVAL);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  // A path that ends with "/." names the folder itself: every part is a folder to hold.
  const bool isFolder =
      systemPath.size() >= 2 &&
      systemPath.compare(systemPath.size() - 2, 2, std::string{kSeparator, '.'}) == 0;
  if (parts.empty() || isFolder) parts.emplace_back(".");
  int folder = root->fd;
  std::string relative;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    relative += (relative.empty() ? "" : "/") + part;
    const std::string folderPath = root->path + kSeparator + relative;
    struct stat info;
    const bool exists = ::fstatat(folder, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    auto held = root->subfolders.find(relative);
    if (held != root->subfolders.end()) {
      if (!exists || !(IdentityOf(info) == held->second.identity)) {
        return RefuseReplaced(root, folderPath);
      }
      folder = held->second.fd;
      continue;
    }
    if (!exists) return false;
    if (S_ISLNK(info.st_mode)) return RefuseLink(root, folderPath);
    if (!S_ISDIR(info.st_mode)) return Fail(ENOTDIR);
    const int fd = ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !(IdentityOf(opened) == IdentityOf(info))) {
      ::close(fd);
      return RefuseReplaced(root, folderPath);
    }
    root->subfolders.emplace(relative, Subfolder{fd, IdentityOf(opened)});
    folder = fd;
  }
  folder_ = folder;
  name_ = parts.back();
  if (root->kind == HeldKind::kStyle) {
    struct stat info;
    if (::fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode)) {
      return RefuseLink(root, systemPath);
    }
  }
  return true;
}

}  // namespace internal
}  // namespace platform
