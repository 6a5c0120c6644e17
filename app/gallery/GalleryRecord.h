// The record of the files that this system wrote into a gallery, kept beside
// "UserSelections.txt" as "GalleryFiles.txt" and replaced atomically. It lets a build take away
// what an earlier build wrote and no photo of its own needs (the outputs of a removed photo,
// index pages beyond the new count, a frame set the new style does not have), and tells this
// system's leftovers from the user's own files, which are never removed.
//
// The record holds each file's path relative to the gallery with its size and modification
// time when it was recorded: a file that has changed since is no longer taken for this
// system's and stays.
#ifndef VITRINE_APP_GALLERY_GALLERY_RECORD_H
#define VITRINE_APP_GALLERY_GALLERY_RECORD_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/Status.h"

namespace app {

inline constexpr const char* kRecordName = "GalleryFiles.txt";

struct FileStamp {
  uintmax_t size = 0;
  int64_t modified = 0;  // nanoseconds since the epoch
  // Only in snapshots: told apart from the modification time, which a copy keeps, so that a
  // file replaced by a copy of itself still counts as written.
  uint64_t inode = 0;
  int64_t changed = 0;  // status change time, nanoseconds
  bool operator==(const FileStamp&) const = default;
};

// Relative path (native, "images/a.jpg") to stamp.
using FileStamps = std::map<std::string, FileStamp>;

// The regular files a build may write: those at the top of gallery and those under its
// "images", "pages" and "thumbnails" folders at any depth. Symbolic links are left out. Up to
// workers threads (at most one a folder) look at the folders.
FileStamps SnapshotGallery(const std::filesystem::path& gallery, int workers = 1);

// The files that the record of gallery names; empty when it has none or cannot be read.
FileStamps ReadRecord(const std::filesystem::path& gallery);

// Whether path (a file under gallery) is recorded in ours and unchanged since.
bool IsRecorded(const FileStamps& ours, const std::filesystem::path& gallery,
                const std::filesystem::path& path);

// What a run did to the gallery's files, and what the record becomes.
struct RecordUpdate {
  // How many files were (or, with keepRemoved, would have been) removed.
  int removed = 0;
  // The first failure of a removal or of writing the record; OK otherwise.
  host::Status failure;
};

// Brings the record up to date after a run; before is the snapshot taken just before it.
// Files that are new or changed since then were written by the run. After a run that failed
// or was cancelled, they are added to the record and nothing is removed. After a successful
// run, a recorded file that belongs to no photo of this run is removed (unless keepRemoved)
// when it is unchanged since it was recorded; what belongs is what the run wrote, and the
// image and thumbnail of each image page it wrote. The record then names what belongs (and,
// with keepRemoved, what was kept). unchanged names the files that the run wrote with the very
// bytes they held, which the writer left untouched (platform::TakeUnchangedFiles): the
// snapshots cannot tell them from files the run did not write. workers: as for SnapshotGallery.
RecordUpdate UpdateRecord(const std::filesystem::path& gallery, const FileStamps& before,
                          bool succeeded, bool keepRemoved,
                          const std::vector<std::filesystem::path>& unchanged = {},
                          int workers = 1);

// Text form of a record, one file a line; a name's backslashes and line feeds are escaped.
std::string EncodeRecord(const FileStamps& files);
FileStamps DecodeRecord(const std::string& text);

}  // namespace app

#endif  // VITRINE_APP_GALLERY_GALLERY_RECORD_H
