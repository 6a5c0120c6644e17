// Whole-file writes that readers and crashes never see half done: the content goes to a
// temporary file in the target's folder, which is flushed to disk and renamed over the target;
// the folder is flushed after the rename. Under a held folder (platform/HeldFolders.h) every
// step goes relative to the folder's descriptor, and each commit is reported to the commit
// listener. A symbolic link at the target is replaced by the new
// file, never written through. The one writer of every file that the host and the module write.
//
// Paths here are system (UTF-8) paths, not ANSI: the host calls this directly, and the ANSI
// operations of Platform.h convert before they call it. Failures leave errno set and name the
// step that failed (FailedStep), so that a caller can say what went wrong. One writer is used by
// one thread at a time.
#ifndef VITRINE_PLATFORM_ATOMIC_WRITER_H
#define VITRINE_PLATFORM_ATOMIC_WRITER_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// Temporary files are named kTemporaryPrefix plus six characters: short, so that a target of
// the longest name the file system allows still has its temporary file in the same folder, and
// recognisable, so that a later run can remove what a killed one left (IsTemporaryName).
inline constexpr std::string_view kTemporaryPrefix = ".vitrine-tmp-";

// True when name (without folder) is that of a temporary file of this writer.
VITRINE_PLATFORM_API bool IsTemporaryName(std::string_view name);

class VITRINE_PLATFORM_API AtomicWriter {
 public:
  // The new file's permissions when none are given: those of the regular file it replaces,
  // else read and write for the owner and read for everyone else.
  static constexpr int kKeepMode = -1;

  AtomicWriter() = default;
  // Abandons a file that was opened but not committed: the target stays as it was.
  ~AtomicWriter();
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  // Starts the new content of path. False (errno set) when no temporary file can be made, for
  // instance because the folder does not exist.
  bool Open(const std::string& path, int mode = kKeepMode);
  // Appends bytes; retries interrupted and short writes. False (errno set) on failure; the
  // writer is then abandoned.
  bool Write(const void* data, size_t size);
  // Sets the permissions, flushes the file to disk, closes it, renames it over the target and
  // flushes the folder. False (errno set) on failure; the target is then the old file, except
  // when only the folder's flush failed. An empty file is not flushed: after a crash the target
  // is the old file or an empty one, and nothing written is lost (the module empties each
  // output so just before the host's save writes it, flushed). While the committer runs
  // (StartCommitter), a file with content is handed to it after the permissions and true comes
  // back at once; the flush, the rename and the folder's flush happen there, and a failure then
  // is recorded for TakeWriteFailure and given by FlushWrites and StopCommitter.
  bool Commit();
  // Drops the new content and removes the temporary file.
  void Abandon();

  // The open temporary file, for reading back what was written; -1 when none is open.
  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }
  // What failed last, as a verb for a message ("write", "flush", "replace", ...).
  const char* FailedStep() const { return failedStep_; }

 private:
  bool Fail(const char* step);
  // Closes the folder's descriptor when it is the writer's own.
  void CloseFolder();

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  // Where the file goes (POSIX): the folder's descriptor, a held one (platform/HeldFolders.h)
  // or the writer's own, and the target's name in it; the temporary name is in it too.
  int folder_ = -1;
  bool ownsFolder_ = false;
  bool isHeld_ = false;
  std::string name_;
  mode_t mode_ = 0644;
  const char* failedStep_ = "";
};

// The system paths of the files that a write left as they were since the last call, in the
// order written: a file opened for writing through OpenFile that, when the stream is closed,
// is a regular file (not a link) holding exactly the new bytes is neither replaced nor flushed,
// and keeps its times (on Linux; on Windows every write replaces the file). They were written
// all the same, which their times no longer show.
// Thread-safe.
//
// On Linux a stream that replaces a regular file holds up to kHeldWriteLimit bytes in memory
// and compares them with the file at its close, so that an unchanged file costs no temporary
// file; a longer one goes through the writer as it is written, and is compared with the file
// by reading both back.
inline constexpr size_t kHeldWriteLimit = 1 << 20;
VITRINE_PLATFORM_API std::vector<std::string> TakeUnchangedFiles();

// The committer (POSIX): from StartCommitter to StopCommitter, the flushes and renames of
// AtomicWriter::Commit happen on one thread of their own, in the order of the commits, in
// batches (every file's data on disk, then the renames, then one flush of each folder), so that
// the writer's thread never waits for the disk unless it runs 64 commits ahead. A target stays
// the old file until its new content is on disk, as with a commit of its own; any look at a
// target through this layer waits until its pending commit is done, so the writer's thread
// always sees what it wrote (a new writer of it does not wait: its commit comes later anyway).
// FlushWrites (Platform.h) waits for every commit handed over so far. StopCommitter waits for all,
// ends the thread and gives false when a commit failed since StartCommitter. Call both from one
// thread, with no other writer between. Meanwhile an empty file that a stream of OpenFile makes
// under a held folder (the module empties each output just before the host's save replaces it) is
// put off: a writer that replaces it soon after means it is never made; a look at its attributes
// finds it there; any other use of its path, FlushWrites and StopCommitter make it.
VITRINE_PLATFORM_API void StartCommitter();
VITRINE_PLATFORM_API bool StopCommitter();
// While paused the committer takes no commit (StopCommitter still does them all), so that a
// test can look at the files with commits pending.
VITRINE_PLATFORM_API void PauseCommitter(bool paused);

// Replaces path's content with data in one AtomicWriter. False (errno set) on failure, with the
// failed step in *failedStep when given.
VITRINE_PLATFORM_API bool WriteFileAtomically(const std::string& path, std::string_view data,
                                              const char** failedStep = nullptr,
                                              int mode = AtomicWriter::kKeepMode);

}  // namespace platform

#endif  // VITRINE_PLATFORM_ATOMIC_WRITER_H
