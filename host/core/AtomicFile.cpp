#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace host {

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  std::string temp = path.string() + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Status::IoError("create a temporary file for", path.string(), errno);
  auto fail = [&](const char* operation) {
    int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Status::IoError(operation, path.string(), error);
  };
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // mkstemp makes the file private: give it the old file's permissions, or ordinary ones.
  struct stat old {};
  mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) return fail("set the permissions of");
  if (::fsync(fd) != 0) return fail("flush");
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return Status::IoError("close", path.string(), error);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return Status::IoError("replace", path.string(), error);
  }
  // The rename itself lasts only once the folder's entry is on disk; a failure here loses
  // nothing that was there before, so it is not reported.
  std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return Status::Ok();
}

Status ReadWholeFile(const std::filesystem::path& path, std::string* contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::IoError("open", path.string(), errno);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return Status::IoError("read", path.string(), errno);
  *contents = buffer.str();
  return Status::Ok();
}

}  // namespace host
