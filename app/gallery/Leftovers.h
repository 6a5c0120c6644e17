// What a build that was killed leaves in a gallery, and its removal by the next build: the
// temporary files of the atomic writer (platform/AtomicWriter.h) and of earlier versions
// (".vitrine-copy-XXXXXX"), and the empty file in place of an image whose save was cut short
// (the module empties an output before the host saves it) where the record or the killed run's
// journal shows that this system made it. Nothing is judged by its name alone beyond the
// writers' own temporary names: a user's "a.jpg.backup" or empty "later.jpg" stays.
#ifndef VITRINE_APP_LEFTOVERS_H
#define VITRINE_APP_LEFTOVERS_H

#include <filesystem>
#include <string_view>

#include "gallery/GalleryRecord.h"

namespace app {

// True when name (without folder) is a temporary file of this system's writers.
bool IsTemporaryLeftover(std::string_view name);

// Removes the leftovers of the destination and of its gallery folders that snapshot names
// (regular files only, through the held folders), and takes them out of it: the temporary files,
// and the empty images and thumbnails that ours names as written empty and unchanged since.
// Gives how many were removed.
// REQUIRES: the destination's lock is held, and snapshot is SnapshotGallery(destination) taken
// under it.
int RemoveLeftovers(const std::filesystem::path& destination, FileStamps* snapshot,
                    const FileStamps& ours);

}  // namespace app

#endif  // VITRINE_APP_LEFTOVERS_H
