// Which file a path named at one moment: what tells a prepared result of a photo from one made
// of a photo that was replaced or edited since. Thread-safe.
#ifndef VITRINE_HOST_IMAGE_FILEIDENTITY_H
#define VITRINE_HOST_IMAGE_FILEIDENTITY_H

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace host::image {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& info);
// The identity of the file at path now; nullopt when nothing can be found there.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_FILEIDENTITY_H
