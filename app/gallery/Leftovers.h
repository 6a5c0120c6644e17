// What a build that was killed leaves in a gallery, and its removal by the next build: the
// temporary files of the atomic writer (platform/AtomicWriter.h) and of earlier versions
// ("NAME.jpg.XXXXXX", ".vitrine-copy-XXXXXX"), and the empty file in place of an image whose
// save was cut short (the module empties an output before the host saves it).
#ifndef VITRINE_APP_LEFTOVERS_H
#define VITRINE_APP_LEFTOVERS_H

#include <filesystem>
#include <string_view>

#include "gallery/GalleryRecord.h"

namespace app {

// True when name, a file in the gallery folder folderName ("" for the destination itself,
// "images", "thumbnails", "pages"), is something a killed build left; isEmpty: the file holds
// no byte.
bool IsLeftover(std::string_view folderName, std::string_view name, bool isEmpty);

// Removes the leftovers of the destination and of its gallery folders (regular files only, no
// link is followed) that snapshot names, and takes them out of it. Gives how many were removed.
// REQUIRES: the destination's lock is held, and snapshot is SnapshotGallery(destination) taken
// under it.
int RemoveLeftovers(const std::filesystem::path& destination, FileStamps* snapshot);

}  // namespace app

#endif  // VITRINE_APP_LEFTOVERS_H
