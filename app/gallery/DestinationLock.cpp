#include "gallery/DestinationLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/HeldFolders.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// The command name of a process, "" when it cannot be read.
std::string CommandOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

}  // namespace

void DestinationLock::Release() {
  if (fd_ >= 0) {
    // Removed while still held, so that no one locks a file that is about to go; a build that
    // opened it meanwhile sees it gone once it has the lock, and takes a new one.
    ::unlinkat(folder_, kLockFileName, 0);
    ::close(fd_);
    fd_ = -1;
  }
  if (ownsFolder_) ::close(folder_);
  folder_ = -1;
  ownsFolder_ = false;
}

host::Status DestinationLock::Acquire(const fs::path& destination, bool wait) {
  Release();
  path_ = destination / kLockFileName;
  // The held destination where the run holds it (platform/HeldFolders.h).
  folder_ = platform::HeldFolderDescriptor(destination.string());
  if (folder_ < 0) {
    folder_ = ::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0) return host::Status::IoError("open the folder", destination.string(), errno);
    ownsFolder_ = true;
  }
  foundLeftFile_ = false;
  for (;;) {
    struct stat before;
    const bool existed = ::fstatat(folder_, kLockFileName, &before, AT_SYMLINK_NOFOLLOW) == 0;
    // O_NOFOLLOW: a link planted in place of the lock file is not followed.
    const int fd =
        ::openat(folder_, kLockFileName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return host::Status::IoError("create the lock file", path_.string(), errno);
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &lock) != 0) {
      const int error = errno;
      if (error == EINTR) {
        ::close(fd);
        return host::Status::Error(kLmErrUserCanceled, "cancelled while waiting for the lock");
      }
      if (error != EACCES && error != EAGAIN) {
        ::close(fd);
        return host::Status::IoError("lock", path_.string(), error);
      }
      struct flock holder = WholeFile(F_WRLCK);
      const bool known = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
      ::close(fd);
      std::string who = "another process";
      if (known) {
        const std::string command = CommandOf(holder.l_pid);
        who = "process " + std::to_string(holder.l_pid) +
              (command.empty() ? "" : " (" + command + ")");
      }
      return host::Status::Error(
          kLmErrIO, "another build is writing into " + destination.string() + ": " + who +
                        " holds " + path_.string() +
                        ". Wait for it to end, or run the command with --wait");
    }
    // The file may have been removed by the build that held it just before: lock the one that
    // is there now.
    struct stat held, current;
    if (::fstat(fd, &held) == 0 &&
        ::fstatat(folder_, kLockFileName, &current, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
      fd_ = fd;
      foundLeftFile_ = existed && before.st_dev == held.st_dev && before.st_ino == held.st_ino;
      return host::Status::Ok();
    }
    ::close(fd);
  }
}

}  // namespace app
