// The photos a listing reached through a symbolic link, each with the file it led to then. The
// host opens a photo without following a link (image/SourceFile.h), so that nothing put at its
// name at the last moment is read; a link that was in the folder when it was listed is the
// user's own, and is followed, to that very file only. Thread-safe.
#ifndef VITRINE_HOST_BASE_LISTEDLINKS_H
#define VITRINE_HOST_BASE_LISTEDLINKS_H

#include <cstdint>
#include <optional>

namespace host {

// A file system object: the pair that tells two of them apart.
struct FileKey {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FileKey&) const = default;
};

// The link (as lstat sees it) was listed, leading to target (as stat saw it then).
void RememberListedLink(const FileKey& link, const FileKey& target);
// The file the listed link led to when it was listed; nullopt for a link no listing showed.
std::optional<FileKey> ListedLinkTarget(const FileKey& link);
// Forgets every listed link (tests).
void ForgetListedLinks();

}  // namespace host

#endif  // VITRINE_HOST_BASE_LISTEDLINKS_H
