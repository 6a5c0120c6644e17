// The host's work ahead of the module: while the module exports one photo, a pool of worker
// threads opens the next photos of its listing whose outputs look stale, plays the expected
// export on each (ExportExpectation.h) and keeps the encoded outputs, keyed by the photo's
// identity, the steps, the quality and the output path. A save whose key matches takes its
// bytes; anything else is done as without work-ahead. Nothing is written to disk here.
//
// Memory: the decodes under way are bounded by bytes (the estimate of their decoded pixels),
// whatever the format; one libvips worker per pipeline.
//
// Thread-safe: the engine calls it from the host's thread, the workers run inside.
#ifndef VITRINE_HOST_IMAGE_WORKAHEAD_H
#define VITRINE_HOST_IMAGE_WORKAHEAD_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "image/Document.h"
#include "image/ExportExpectation.h"
#include "image/FileIdentity.h"
#include "platform/ThreadSafety.h"
#include "platform/UpToDate.h"

namespace host::image {

// Whether the module's up-to-date test finds the output at outputPath stale, by the rule of
// platform/UpToDate.h: sourceSeconds is its source's last-write time (seconds since 1970),
// settingsMatch what the gallery's settings file holds for the output's kind.
bool LooksStale(const std::string& outputPath, int64_t sourceSeconds, bool settingsMatch);
// What the settings file of the gallery whose outputs of kind go into outputFolder (ending with
// '/') holds for that kind, read while a build runs (platform::RecordHoldsKind): the host does
// not know the module's settings, the file as the build left it says how they compare.
bool SettingsFileHolds(const std::string& outputFolder, platform::OutputKind kind);

class WorkAhead {
 public:
  // The points of a worker's job where it lets go of the lock, for tests: the host may drop
  // the job (by opening a later photo) at each of them. kTaken: the job is out of the queue;
  // kEstimated: its decode's bytes are known, the budget not yet reserved; kPrepared: its
  // outputs are made and not yet handed over.
  enum class WorkerStep { kTaken, kEstimated, kPrepared };
  // Called on the worker's thread without the lock, with the listing index of the job.
  using StepHook = std::function<void(WorkerStep step, size_t index)>;

  // workers threads (at least 1); open: the engine's options; budgetBytes: the decoded bytes
  // that the workers may hold at once. A photo whose decode alone needs more is left to the
  // host's thread, so that the work ahead adds at most the budget to what the host holds.
  WorkAhead(int workers, OpenOptions open, uint64_t budgetBytes, StepHook hook = nullptr);
  // Drops what is queued and waits for the workers.
  ~WorkAhead();
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;

  // The files the module listed (UTF-8 paths), in the order it takes them.
  void SetListing(std::vector<std::string> paths);
  // What the module did with its last photo, and which of its outputs it saved: from now on the
  // photos ahead are prepared so. isPartial: learned from the first save of the first photo,
  // before its other outputs are known; the photos prepared by it keep their pixels for the
  // steps that follow, and the next Learn completes them: the photos still queued, and those
  // done go on from their pixels.
  void Learn(const Expectation& expectation, bool savedImage, bool savedThumbnail,
             bool isPartial = false);
  // The module opens path: the work for files before it is dropped, the files after it that
  // look stale are queued. Then, when path itself is prepared or under way, waits until a
  // worker has opened it, and gives the document as Document::Open gives it when the worker
  // opened this very file (identity) whole; else null, and the module's open is done as without
  // work-ahead.
  std::unique_ptr<Document> OnOpen(const std::string& path,
                                   const std::optional<FileIdentity>& identity);
  // The output prepared at outputPath of the file source (identity) after the steps stepsKey
  // at quality, taken out of the store, waiting for it while it is under way; nullopt when
  // there is none.
  std::optional<PreparedOutput> Take(const std::string& source, const FileIdentity& identity,
                                     const std::string& stepsKey, int quality,
                                     const std::string& outputPath);

 private:
  enum class State { kQueued, kRunning, kDone };
  struct Job {
    State state = State::kQueued;
    bool wantImage = false;
    bool wantThumbnail = false;
    bool hasOpened = false;  // the worker is past the open (and opened holds the result)
    FileIdentity identity;   // taken before the decode
    // The file as the module's open gives it, when the worker opened it whole.
    std::unique_ptr<Document> opened;
    std::vector<PreparedOutput> outputs;
    // Played under a partial expectation: the worker's document after the image it was played
    // for, and the size the module reads, to go on with the thumbnail once it is known.
    std::unique_ptr<Document> played;
    std::optional<ExpectedOutput> playedImage;
    std::optional<ExpectedOutput> nextOutput;  // the thumbnail it goes on with
    std::pair<int, int> moduleSize;
  };

  void Run();
  // The first pass of the job at index: open, checks and the expected outputs. Each step
  // looks the job up under the lock and returns when the host has dropped it meanwhile.
  void RunFirst(size_t index);
  // The thumbnail of a job played under a partial expectation, from its document.
  void RunContinuation(size_t index);
  // A job whose worker failed in a way it did not expect: done with nothing prepared, so the
  // host's thread does it itself.
  void RecordFailed(size_t index);
  void Pause(WorkerStep step, size_t index) const {
    if (hook_) hook_(step, index);
  }
  // Queues the thumbnail of a job played under a partial expectation, now that the whole
  // expectation is known, or ends the job. Needs a whole expectation.
  void Continue(size_t index, Job* job) REQUIRES(mutex_);
  // Queues the files after the current one, up to the look-ahead.
  void Fill() REQUIRES(mutex_);
  // Sets which outputs of the file at index job is to prepare; false when none looks stale.
  // Needs an expectation.
  bool SetWants(size_t index, Job* job) const REQUIRES(mutex_);
  // What the gallery's settings file holds for the output of expected in the image slot
  // (isImage) or the thumbnail slot.
  bool IsRecorded(const Expectation& expected, bool isImage) const REQUIRES(mutex_);
  // The bytes a decode of path for expectation holds, from its header.
  // nullopt when the file cannot be opened or holds no image the host reads.
  std::optional<uint64_t> Estimate(const std::string& path, const Expectation& expectation) const;

  const OpenOptions open_;
  const uint64_t budgetBytes_;
  const StepHook hook_;
  const size_t lookAhead_;
  // Guards all that follows but the worker threads themselves, which only the host's thread
  // starts and joins.
  platform::Mutex mutex_;
  std::condition_variable workReady_;  // a job was queued, bytes were freed, or stopping
  std::condition_variable jobDone_;
  std::vector<std::string> listing_ GUARDED_BY(mutex_);
  std::unordered_map<std::string, size_t> indexOf_ GUARDED_BY(mutex_);
  std::optional<Expectation> expectation_ GUARDED_BY(mutex_);
  bool isPartial_ GUARDED_BY(mutex_) = false;
  size_t current_ GUARDED_BY(mutex_) = 0;   // the file the module is at
  size_t nextFile_ GUARDED_BY(mutex_) = 0;  // the first file not yet looked at
  bool hasCurrent_ GUARDED_BY(mutex_) = false;
  // Whether the current file's outputs looked up to date by their times when it was opened.
  bool imageLookedFresh_ GUARDED_BY(mutex_) = false;
  bool thumbnailLookedFresh_ GUARDED_BY(mutex_) = false;
  // The output folder whose gallery's settings file was read last, and what it holds by kind.
  std::string recordFolder_ GUARDED_BY(mutex_);
  bool imageRecorded_ GUARDED_BY(mutex_) = false;
  bool thumbnailRecorded_ GUARDED_BY(mutex_) = false;
  // The module made an output that looked up to date: the gallery's recorded settings for that
  // kind differ after all, and every such output is stale.
  bool isImageStale_ GUARDED_BY(mutex_) = false;
  bool isThumbnailStale_ GUARDED_BY(mutex_) = false;
  // Each job in queue_ is kQueued, and each kQueued job is in it once.
  std::map<size_t, Job> jobs_ GUARDED_BY(mutex_);
  std::deque<size_t> queue_ GUARDED_BY(mutex_);
  // The decoded bytes the running jobs have reserved: never over budgetBytes_.
  uint64_t bytesInFlight_ GUARDED_BY(mutex_) = 0;
  bool isStopping_ GUARDED_BY(mutex_) = false;
  std::vector<std::thread> workers_;
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_WORKAHEAD_H
