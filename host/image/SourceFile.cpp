#include "image/SourceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/ListedLinks.h"
#include "image/ImageDocument.h"
#include "image/VipsSupport.h"

namespace host::image {

namespace {

int OpenRetrying(const char* path, int flags) {
  int descriptor;
  do {
    descriptor = ::open(path, flags);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

const char* KindOf(mode_t mode) {
  return S_ISDIR(mode)    ? "a folder"
         : S_ISFIFO(mode) ? "a FIFO"
         : S_ISSOCK(mode) ? "a socket"
         : S_ISLNK(mode)  ? "a symbolic link"
                          : "a device";
}

// Opens the photo behind a link that the listing of its folder showed, when the link and the
// file it leads to are still those it showed: a link put or changed there since is refused,
// and so is anything else found at its end (looked at before the open, checked again on the
// descriptor). -1 with *refusal set otherwise.
int OpenListedLink(const std::string& path, const std::string& name, const struct stat& link,
                   Status* refusal) {
  const std::optional<FileKey> target =
      ListedLinkTarget({static_cast<uint64_t>(link.st_dev), static_cast<uint64_t>(link.st_ino)});
  if (!target) {
    *refusal = Status::NotImage("could not open " + name +
                                ": it is a symbolic link that was not there when the folder was "
                                "listed, which the host does not follow; put the photo itself "
                                "in the folder");
    return -1;
  }
  const auto isTarget = [&target](const struct stat& info) {
    return S_ISREG(info.st_mode) && FileKey{static_cast<uint64_t>(info.st_dev),
                                            static_cast<uint64_t>(info.st_ino)} == *target;
  };
  struct stat before;
  if (::stat(path.c_str(), &before) == 0 && isTarget(before)) {
    const int descriptor = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat opened;
    if (descriptor >= 0 && ::fstat(descriptor, &opened) == 0 && isTarget(opened)) {
      return descriptor;
    }
    if (descriptor >= 0) ::close(descriptor);
  }
  *refusal = Status::NotImage("could not open " + name +
                              ": it is a symbolic link that leads elsewhere than when the folder "
                              "was listed; run the build again to take the photo it leads to now");
  return -1;
}

}  // namespace

Status SourceFile::Open(const std::string& path, const std::string& name,
                        std::shared_ptr<const SourceFile>* out) {
  int descriptor =
      OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    const int error = errno;
    struct stat link;
    if (error != ELOOP || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      return Status::IoError("open", name, error);
    }
    Status refusal;
    descriptor = OpenListedLink(path, name, link, &refusal);
    if (descriptor < 0) return refusal;
  }
  struct stat info;
  if (::fstat(descriptor, &info) != 0) {
    const int error = errno;
    ::close(descriptor);
    return Status::IoError("open", name, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(descriptor);
    if (S_ISDIR(info.st_mode)) {
      return FolderIsNoImage(name);
    }
    return Status::NotImage("could not open " + name + ": it is " + KindOf(info.st_mode) +
                            ", not a regular file");
  }
  // Reads of a regular file never wait, whatever O_NONBLOCK says; cleared all the same, so
  // that no library ever sees EAGAIN from it.
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  out->reset(new SourceFile(descriptor, info));
  return Status::Ok();
}

SourceFile::~SourceFile() { ::close(descriptor_); }

std::string SourceFile::DescriptorPath() const {
  return "/proc/self/fd/" + std::to_string(descriptor_);
}

int SourceFile::Reopen() const {
  // The descriptor's entry in /proc opens the very file it holds, with an offset of its own; a
  // duplicate would share the offset, and readers on two threads would move each other's.
  const int own = OpenRetrying(DescriptorPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (own >= 0) {
    struct stat info;
    if (::fstat(own, &info) == 0 && info.st_dev == info_.st_dev && info.st_ino == info_.st_ino) {
      const int flags = ::fcntl(own, F_GETFL);
      if (flags >= 0) ::fcntl(own, F_SETFL, flags & ~O_NONBLOCK);
      return own;
    }
    ::close(own);
    errno = ESTALE;
    return -1;
  }
  // Without /proc: a duplicate, whose offset is shared.
  if (errno == ENOENT) return ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  return -1;
}

Status SourceFile::NewVipsSource(const std::string& name, std::optional<vips::VSource>* out) const {
  const int own = Reopen();
  if (own < 0) return Status::IoError("read", name, errno);
  // libvips keeps a duplicate of the descriptor for the life of the source; when none can be
  // had (no descriptors left), it makes a source that fails at its first read as if the file
  // were cut short.
  errno = 0;
  VipsSource* source = vips_source_new_from_descriptor(own);
  const int error = errno != 0 ? errno : EMFILE;
  ::close(own);
  if (source != nullptr && VIPS_CONNECTION(source)->descriptor < 0) {
    g_object_unref(source);
    source = nullptr;
  }
  if (source == nullptr) {
    ClearVipsErrors();
    return Status::IoError("read", name, error);
  }
  out->emplace(source);
  return Status::Ok();
}

}  // namespace host::image
