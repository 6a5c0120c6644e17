// The record of the files that this system wrote into a gallery, kept beside
// "UserSelections.txt" as "GalleryFiles.txt" and replaced atomically. It lets a build take away
// what an earlier build wrote and no photo of its own needs (the outputs of a removed photo,
// index pages beyond the new count, a frame set the new style does not have), and tells this
// system's leftovers from the user's own files, which are never removed.
//
// The record holds each file's path relative to the gallery with its size and modification
// time as its writer reported it: a file that has changed since is no longer taken for this
// system's and stays. A record of the first version, made from a difference of snapshots, is
// trusted only for the names the module gives its pages and their images.
#ifndef VITRINE_APP_GALLERY_GALLERY_RECORD_H
#define VITRINE_APP_GALLERY_GALLERY_RECORD_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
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

// The regular files a build may write: those at the top of gallery and those under its output
// folders (OutputFolders.h) at any depth, looked at through the held folders
// where the gallery is held. Symbolic links are neither taken nor followed. Up to workers
// threads (at most one a folder) look at the folders.
FileStamps SnapshotGallery(const std::filesystem::path& gallery, int workers = 1);

// The stamp of the regular file relative under gallery, looked at through the held folders (or,
// when the gallery is not held, without following links); false for none, a link included.
bool StampUnder(const std::filesystem::path& gallery, std::string_view relative, FileStamp* stamp);
// The bytes of the regular file relative under gallery in the same way; empty when there is
// none, it cannot be read, or it is larger than any record of ours.
std::string ReadUnder(const std::filesystem::path& gallery, std::string_view relative);
// Removes relative under gallery in the same way; 0, or the errno value of the failure.
int RemoveUnder(const std::filesystem::path& gallery, std::string_view relative);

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

// Brings the record up to date after a run. written: the files the run's writers reported
// (relative paths with their stamps as written); ours: files known to be this system's besides
// the record (the journal of a killed run). Nothing else is ever taken for this system's, so a
// file anyone else writes during a run is neither recorded nor removed. After a run that failed
// or was cancelled, written is added to the record and nothing is removed. After a successful
// run, a recorded file that belongs to no photo of this run is removed (unless keepRemoved)
// when it is unchanged since it was recorded; what belongs is what the run wrote, and the
// recorded images (image, thumbnail and their copies) of each image page it wrote. The record then
// names what belongs (and, with keepRemoved, what was kept). Every look and removal goes through
// the held folders (platform/HeldFolders.h) where the gallery is held.
RecordUpdate UpdateRecord(const std::filesystem::path& gallery, const FileStamps& written,
                          bool succeeded, bool keepRemoved, const FileStamps& ours = {});

// Text form of a record, one file a line; a name's backslashes and line feeds are escaped.
std::string EncodeRecord(const FileStamps& files);
FileStamps DecodeRecord(const std::string& text);

}  // namespace app

#endif  // VITRINE_APP_GALLERY_GALLERY_RECORD_H
