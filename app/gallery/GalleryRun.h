// The bookkeeping of one run of the module into one gallery, kept alike by every command that
// builds one (and by each run of an album build): the destination held open (platform/
// HeldFolders.h) and locked from before anything of it is read until after the record is
// written; the leftovers of a killed run swept; each file the run's writers report kept in a
// journal as it is written and, at the end, in the gallery's record; after a success, the
// files of earlier builds that no photo needs removed.
//
//   GalleryRun run(destination);
//   run.Begin(wait);            // hold + lock; then read UserSelections.txt, remembered settings
//   run.SweepLeftovers();
//   run.StartWriting();  ... the module's run (unless that failed) ...
//   run.Finish(succeeded, keepRemoved);
//   run.End();                  // or the destructor
#ifndef VITRINE_APP_GALLERY_GALLERY_RUN_H
#define VITRINE_APP_GALLERY_GALLERY_RUN_H

#include <filesystem>

#include "base/Status.h"
#include "gallery/DestinationLock.h"
#include "gallery/GalleryRecord.h"
#include "platform/ThreadSafety.h"

namespace app {

// The journal of a run in progress, in the destination: the record's lines of each file as it
// is written, so that the next run knows what a killed one made.
inline constexpr const char* kJournalName = ".vitrine-journal";

class GalleryRun {
 public:
  // destination: an AbsoluteFolder result that exists.
  explicit GalleryRun(std::filesystem::path destination);
  ~GalleryRun();
  GalleryRun(const GalleryRun&) = delete;
  GalleryRun& operator=(const GalleryRun&) = delete;

  // Holds the destination and takes its lock (with wait, waits for another run to end). A
  // status saying why otherwise.
  host::Status Begin(bool wait);

  // Removes what a killed run left (temporary files; the empty placeholders that the record or
  // its journal shows this system made) and takes the killed run's journal into the record.
  // Gives how many files were removed. REQUIRES: Begin succeeded.
  int SweepLeftovers();

  // From here on every file committed under the destination is this run's. A failure naming
  // the folder when one of the destination was found replaced (or a link) since Begin: the
  // module must not run then.
  host::Status StartWriting();

  // Stops taking reports and brings the record up to date (GalleryRecord.h's UpdateRecord, from
  // what the writers reported); the journal goes. Also notices a held folder that was replaced
  // since the last write, which is the failure then.
  RecordUpdate Finish(bool succeeded, bool keepRemoved);

  // Releases the lock and the held folders.
  void End();

  const std::filesystem::path& Destination() const { return destination_; }
  // Whether Begin found a lock file that no process held: a run of ours was killed there.
  bool FoundLeftLock() const { return foundLeftLock_; }

 private:
  void OnCommit(const std::string& path, const FileStamp& stamp);

  std::filesystem::path destination_;
  std::string prefix_;  // destination_ and a separator: the start of the paths of its files
  DestinationLock lock_;
  bool isHeld_ = false;
  bool foundLeftLock_ = false;
  FileStamps ours_;  // what the killed run's journal names

  platform::Mutex mutex_;
  FileStamps written_ GUARDED_BY(mutex_);
  int journal_ GUARDED_BY(mutex_) = -1;
};

}  // namespace app

#endif  // VITRINE_APP_GALLERY_GALLERY_RUN_H
