// The folders of a build as the command takes them: absolute native paths, the checks that keep
// a silent build from harming the source, their ANSI form for the module, and the destination
// folders the command creates and takes away again when the run leaves them empty.
#ifndef VITRINE_APP_FOLDERS_H
#define VITRINE_APP_FOLDERS_H

#include <filesystem>
#include <string>
#include <vector>

#include "base/Status.h"

namespace app {

// The longest folder path (ANSI bytes, separator included) that the module's folder records
// hold.
inline constexpr size_t kMaxFolderBytes = 254;

// path made absolute against the current folder, "." and ".." resolved, symbolic links resolved
// where the path exists, and without a trailing separator.
std::filesystem::path AbsoluteFolder(const std::filesystem::path& path);

// The folder in the ANSI code page, ending with the separator. A status naming the role
// ("source", "destination") when a character cannot be held in the code page or the path is
// longer than kMaxFolderBytes (kLmErrPathTooLong).
host::Status FolderForModule(const std::filesystem::path& folder, const char* role,
                             std::string* ansi);

// The checks the settings dialog makes on OK, which a silent run would skip: the source is an
// existing folder, the destination differs from it, does not lie inside it, and the source is
// not one of the gallery's own folders (images, pages, thumbnails; in any letter case), and
// CheckGalleryFolders. Both paths are AbsoluteFolder results; the destination need not exist. A
// status saying which check failed and what to do.
host::Status CheckBuildFolders(const std::filesystem::path& source,
                               const std::filesystem::path& destination);

// None of the destination's gallery folders (images, pages, thumbnails) is a symbolic link: the
// build writes and deletes only inside the destination, and such a link could lead its writes
// anywhere, into the source among others. A status naming the link and its target otherwise.
host::Status CheckGalleryFolders(const std::filesystem::path& destination);

// The destination, and those of its gallery folders (images, pages, thumbnails) that exist
// already, can be written into. Without this check the plug-in's first failing write ends the
// build with a bare result code. Otherwise a status naming the folder and the reason.
host::Status CheckDestinationWritable(const std::filesystem::path& destination);

// The gallery's settings file ("UserSelections.txt"), where there is one, is a regular file,
// also through a link: the plug-in reads and rewrites it on every build, and a FIFO, a device or
// a folder in its place would keep it waiting or failing. Otherwise a status naming the file and
// saying what to do.
host::Status CheckSettingsFile(const std::filesystem::path& destination);

// What a build would write over in a destination that is no gallery of an earlier build (it
// has no "UserSelections.txt"): the index pages and frame set there ("index.htm",
// "index_2.htm", ..., "FrameSet.htm") and the gallery folders that hold files ("images/",
// "pages/", "thumbnails/"), whose same-named files the build replaces. Files that the
// gallery's record names as this system's (a build that failed before it wrote the settings
// file left them) are not in the way. Sorted; empty for a
// missing or empty destination, an earlier gallery, or one that holds only other files.
std::vector<std::string> FilesInTheWay(const std::filesystem::path& destination);

// Creates a folder and its missing parents, remembering which it made, so that a run that
// writes nothing leaves nothing behind.
class CreatedFolders {
 public:
  // A status naming the folder when one cannot be made or a file is in the way; the folders made
  // before the failure are removed again.
  host::Status Create(const std::filesystem::path& folder);

  // Notes a folder that the run may make inside one that exists (the gallery's images and
  // thumbnails folders): when it does not exist yet, it is treated like the folders Create made.
  void Expect(const std::filesystem::path& folder);
  // Notes a folder that holds only what builds make (the copies' folders): it is removed when it
  // ends up without files, whichever run made it, so that a killed build leaves none behind.
  void ExpectOwn(const std::filesystem::path& folder);

  // Removes, deepest first, each folder made by Create or noted by Expect that holds no file at
  // any depth (empty subfolders, such as those a refused run made, go with it). Folders that
  // hold files stay.
  void RemoveThoseWithoutFiles();

  const std::vector<std::filesystem::path>& Made() const { return made_; }

 private:
  std::vector<std::filesystem::path> made_;  // a folder before those inside it
};

}  // namespace app

#endif  // VITRINE_APP_FOLDERS_H
