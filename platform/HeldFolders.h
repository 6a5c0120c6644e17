// Folders held open for a run, so that their names cannot be turned against it. The host holds
// the gallery's destination and the style root before a run: each is opened once, without
// following a link, and every operation of this layer on a path under one (OpenFile,
// CopyFileReplacing, RemoveFile, CreateFolder, FindFile, ReadFileAttributes, ReadRegularFile and
// the AtomicWriter) goes relative to its descriptor; each folder below it is opened the first
// time it is used, without following a link, and then held too. So a folder of the gallery that
// is swapped for a link, or renamed away, mid-run leads no write, removal or look anywhere else.
//
// Under a held destination a folder that no longer is at its name (replaced, swapped, moved) is
// noticed at its next use: from then on every operation under the destination fails, and each
// such failure (TakeWriteFailure) names the folder, also after an earlier one was taken. Under a
// held style root a symbolic link, file or folder, is refused the same way, naming it: a style is
// published with the gallery, and a link could publish any file of the user's.
//
// Paths here are system (UTF-8) paths. Thread-safe: the host saves on several threads.
#ifndef VITRINE_PLATFORM_HELD_FOLDERS_H
#define VITRINE_PLATFORM_HELD_FOLDERS_H

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Platform.h"

namespace platform {

enum class HeldKind {
  kDestination,  // written into; a folder replaced during the run fails the run
  kStyle,        // only read; links are refused
};

// Holds the folder at systemPath (absolute, without a trailing separator; the folders above it
// are taken as they are). False (errno set) when it cannot be opened as a folder, for a
// destination a link at its last component included (a style root may be a link). Holding a
// path that is held already is a no-op.
VITRINE_PLATFORM_API bool HoldFolder(const std::string& systemPath, HeldKind kind);

// Closes every held folder; paths are names again. Call only when no operation runs.
VITRINE_PLATFORM_API void ReleaseHeldFolders();
// Closes the folder held at systemPath (as given to HoldFolder) and those held under it.
VITRINE_PLATFORM_API void ReleaseHeldFolder(const std::string& systemPath);

// Whether systemPath lies under (or is) a held folder.
VITRINE_PLATFORM_API bool IsHeld(const std::string& systemPath);

// The descriptor of the folder held at systemPath (exactly as given to HoldFolder) or of a
// folder under it, opened as above; -1 (errno set) when it is not held or cannot be opened. It
// stays open until ReleaseHeldFolders: do not close it.
VITRINE_PLATFORM_API int HeldFolderDescriptor(const std::string& systemPath);

// Whether the held destination that systemPath lies under (or is) was found replaced or
// holding a link; *message (may be null) then is the run's failure that said so.
VITRINE_PLATFORM_API bool IsBroken(const std::string& systemPath, std::string* message);

// Whether systemPath is a folder, looked at through the held folders where they hold it.
VITRINE_PLATFORM_API bool IsFolder(const std::string& systemPath);

// A file that a writer of this layer put in place (or found holding its bytes already), as it
// was when it was written.
struct CommittedFile {
  std::string path;        // system path, as the writer was given it
  uint64_t size = 0;       // bytes
  int64_t modified = 0;    // modification time, nanoseconds since the epoch
  bool unchanged = false;  // the file held these bytes already and was left as it was
};

// Called with each file committed from now on, on the writer's thread (an empty listener stops
// the calls). A run's own record of what it wrote is made from these reports.
using CommitListener = std::function<void(const CommittedFile&)>;
VITRINE_PLATFORM_API void SetCommitListener(CommitListener listener);

}  // namespace platform

#endif  // VITRINE_PLATFORM_HELD_FOLDERS_H
