// What a command left of a gallery, in a form that galleries built through different commands
// (build, play, the dialog) can be compared by: the gallery's files, the pages and the settings
// file as text, the paths its record lists, and the settings remembered for it. Absolute paths
// under the run's root folder are written "ROOT", so galleries of like layouts under different
// roots compare equal.
#ifndef VITRINE_TESTS_SUPPORT_GALLERY_SNAPSHOT_H
#define VITRINE_TESTS_SUPPORT_GALLERY_SNAPSHOT_H

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace testing_support {

struct GallerySnapshot {
  std::set<std::string> files;               // every regular file, relative to the gallery
  std::map<std::string, std::string> texts;  // the pages and "UserSelections.txt"
  std::set<std::string> recorded;            // the paths "GalleryFiles.txt" lists
  std::string remembered;                    // the remembered settings' descriptor, as JSON text

  bool operator==(const GallerySnapshot&) const = default;
};

// The snapshot of gallery, with config the command's --config folder (whose "galleries" folder
// must hold at most one file) and root the folder under which the run's paths lie.
GallerySnapshot SnapshotOf(const std::filesystem::path& gallery,
                           const std::filesystem::path& config, const std::filesystem::path& root);

// Where two snapshots differ, for a failure message; empty when they are equal.
std::string DifferenceOf(const GallerySnapshot& expected, const GallerySnapshot& actual);

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_GALLERY_SNAPSHOT_H
