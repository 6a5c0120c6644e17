// The command's one walk over the folders of a gallery, an album tree or a source: by
// descriptor, each entry looked at relative to its open folder and never through a link, so
// that a folder swapped for a link while the walk goes on is not entered. The file lists the
// module gets are read by the host (files/FileList.h), not by this walk.
#ifndef VITRINE_APP_GALLERY_FOLDERWALK_H
#define VITRINE_APP_GALLERY_FOLDERWALK_H

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace app {

// Called with an entry's path relative to the walk's top ("/" separators, after the walk's
// prefix) and its status as the entry itself gives it (a link is a link). For a folder, true
// enters it; the answer for anything else does not count.
using FolderVisit = std::function<bool(const std::string& relative, const struct stat& info)>;

// Visits every entry of the open folder fd (taken, and closed by the walk) and of the folders
// that visit enters, depth first, in the system's order of each folder. False when a folder
// could not be read: what it held is not known.
bool WalkFolder(int fd, const std::string& prefix, const FolderVisit& visit);

// The same from a path; the folder itself must be no link. False when it cannot be opened.
bool WalkFolder(const std::filesystem::path& folder, const FolderVisit& visit);

}  // namespace app

#endif  // VITRINE_APP_GALLERY_FOLDERWALK_H
