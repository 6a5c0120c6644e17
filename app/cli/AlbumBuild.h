// An album build: every album of the source below the top built by a run of the module of its
// own, each in a process of the command's own ("vitrine build ... --album-run"), as many at a
// time as the cores allow, the albums in an album before it (its pages show their covers and
// counts); then the place of the top for the caller's own run of the top album, and, after it,
// the removal of the albums whose folders are gone. Not thread-safe; one album build at a time.
#ifndef VITRINE_APP_CLI_ALBUM_BUILD_H
#define VITRINE_APP_CLI_ALBUM_BUILD_H

#include <filesystem>
#include <string>
#include <vector>

#include "base/Status.h"
#include "cli/HostFlags.h"
#include "core/Value.h"
#include "gallery/AlbumTree.h"

namespace app {

// What one album's run reports to the album build (the process's --album-report file), written
// once the run has written the album's gallery, whether or not it failed in part.
struct AlbumReport {
  int images = 0;
  int exported = 0;
  int failed = 0;   // files the host could not open
  int removed = 0;  // files of no photo removed (or kept with --keep-removed)
};
host::Status WriteAlbumReport(const std::filesystem::path& path, const AlbumReport& report);
bool ReadAlbumReport(const std::filesystem::path& path, AlbumReport* report);

struct AlbumBuildResult {
  int built = 0;                      // albums below the top whose galleries were written
  std::vector<std::string> failures;  // one line per album that failed, naming it
  bool isInterrupted = false;         // Ctrl-C: the albums not yet started were not built
  AlbumReport totals;                 // of the albums below the top
  // The top album's place, for kLmKeyAlbumPlace of the top's descriptor.
  host::Descriptor topPlace;
};

// Builds every album of tree below the top. base: the run's descriptor (its settings), which
// each album's run takes with its own folders, without subfolders, and its place in the tree.
// keepRemoved goes to each album's run.
AlbumBuildResult BuildAlbums(const AlbumTree& tree, const std::filesystem::path& source,
                             const std::filesystem::path& destination, const host::Descriptor& base,
                             const HostFlags& flags, bool keepRemoved);

// The album folders under destination that earlier album builds made (they hold a gallery
// record) and that are no album of tree: their recorded files, unchanged since, are removed,
// and then the folders left empty; with keepRemoved nothing is removed. How many files were
// (or would have been) removed; *failure names the first removal that failed.
int RemoveGoneAlbums(const std::filesystem::path& destination, const AlbumTree& tree,
                     bool keepRemoved, host::Status* failure);

}  // namespace app

#endif  // VITRINE_APP_CLI_ALBUM_BUILD_H
