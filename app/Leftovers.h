// What a build that was killed leaves in a gallery, and its removal by the next build: the
// temporary files of the atomic writer (platform/AtomicWriter.h) and of earlier versions
// ("NAME.jpg.XXXXXX", ".vitrine-copy-XXXXXX"), and the empty file in place of an image whose
// save was cut short (the module empties an output before the host saves it).
#ifndef VITRINE_APP_LEFTOVERS_H
#define VITRINE_APP_LEFTOVERS_H

#include <filesystem>
#include <string_view>

namespace app {

// True when name, a file in the gallery folder folderName ("" for the destination itself,
// "images", "thumbnails", "pages"), is something a killed build left; isEmpty: the file holds
// no byte.
bool IsLeftover(std::string_view folderName, std::string_view name, bool isEmpty);

// Removes the leftovers of the destination and of its gallery folders (regular files only, no
// link is followed). Gives how many were removed. REQUIRES: the destination's lock is held.
int RemoveLeftovers(const std::filesystem::path& destination);

}  // namespace app

#endif  // VITRINE_APP_LEFTOVERS_H
