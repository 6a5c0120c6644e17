/*
 * Turns stat data into a FileIdentity, from a buffer the caller filled or by path; stat follows
 * symbolic links, so a link yields its target's identity.
 */
#include "image/FileIdentity.h"

namespace host::image {

FileIdentity IdentityOf(const struct stat& info) {
  FileIdentity identity;
  identity.device = uint64_t(info.st_dev);
  identity.inode = uint64_t(info.st_ino);
  identity.size = int64_t(info.st_size);
  identity.modifiedNanoseconds =
      int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + int64_t(info.st_mtim.tv_nsec);
  return identity;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace host::image
