#include "image/WorkAhead.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <new>

#include "base/FileContents.h"
#include "image/SourceFile.h"
#include "image/VipsSupport.h"

namespace host::image {

namespace {

// Files looked at ahead per worker: enough that no worker waits for the next, few enough that
// the outputs kept stay small.
constexpr size_t kFilesAheadPerWorker = 3;
// The rows of a streamed decode held at once, for the estimate: libvips' strips and the resize's
// window.
constexpr uint64_t kStreamedRows = 256;

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename(); }

// The settings file of the gallery whose outputs go into folder (ending with '/').
std::filesystem::path SettingsFileOf(const std::string& folder) {
  return std::filesystem::path(folder).parent_path().parent_path() / "UserSelections.txt";
}

// The module's own open of path, checked whole by the worker's open of it (document) just
// before: a copy of that one while it holds no pixels yet (JPEG, WebP), else the file opened
// again without its decode.
std::unique_ptr<Document> ModuleOpen(const std::string& path, const OpenOptions& options,
                                     Document& document) {
  if (!document.kept().get_image()) return document.Duplicate(document.title());
  std::unique_ptr<Document> opened;
  if (!Document::Open(path, options, &opened, true).IsOk()) return nullptr;
  return opened;
}

}  // namespace

bool LooksStale(const std::string& outputPath, int64_t sourceSeconds, bool settingsMatch) {
  platform::OutputState output;
  struct stat status;
  if (::stat(outputPath.c_str(), &status) == 0) {
    output.exists = true;
    output.lastWrite = platform::RuleTimeOfSeconds(status.st_mtim.tv_sec);
    output.isEmpty = S_ISREG(status.st_mode) && status.st_size == 0;
  }
  return platform::IsOutputStale(settingsMatch, platform::RuleTimeOfSeconds(sourceSeconds), output);
}

bool SettingsFileHolds(const std::string& outputFolder, platform::OutputKind kind) {
  std::string text;
  if (!ReadWholeFile(SettingsFileOf(outputFolder), &text, 4096).IsOk()) return false;
  return platform::RecordHoldsKind(platform::ParseSelections(text.data(), text.size()), kind);
}

WorkAhead::WorkAhead(int workers, OpenOptions open, uint64_t budgetBytes, StepHook hook)
    : open_(open),
      budgetBytes_(budgetBytes),
      hook_(std::move(hook)),
      lookAhead_(kFilesAheadPerWorker * size_t(std::max(1, workers))) {
  StartVips();
  // Many pipelines at once: one libvips worker each, and no thread pool inside a pipeline.
  vips_concurrency_set(1);
  for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { Run(); });
}

WorkAhead::~WorkAhead() {
  {
    platform::MutexLock lock(mutex_);
    isStopping_ = true;
    queue_.clear();
  }
  workReady_.notify_all();
  jobDone_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  platform::MutexLock lock(mutex_);
  // Every job gave back what it reserved, however it ended.
  assert(bytesInFlight_ == 0);
}

void WorkAhead::SetListing(std::vector<std::string> paths) {
  platform::MutexLock lock(mutex_);
  listing_ = std::move(paths);
  indexOf_.clear();
  // A name listed twice is taken at its first place.
  for (size_t i = 0; i < listing_.size(); ++i) indexOf_.emplace(listing_[i], i);
  jobs_.clear();
  queue_.clear();
  recordFolder_.clear();
  hasCurrent_ = false;
  current_ = nextFile_ = 0;
  // Workers waiting for the budget on a job that is gone now go on.
  workReady_.notify_all();
}

void WorkAhead::Learn(const Expectation& expectation, bool savedImage, bool savedThumbnail,
                      bool isPartial) {
  // Read once the module has begun to save: it has then brought the file into line with its
  // settings for this build.
  const std::string& folder =
      expectation.image ? expectation.image->folder
                        : (expectation.thumbnail ? expectation.thumbnail->folder : std::string());
  platform::MutexLock lock(mutex_);
  if (!folder.empty() && folder != recordFolder_) {
    recordFolder_ = folder;
    imageRecorded_ = SettingsFileHolds(folder, platform::kImageOutput);
    thumbnailRecorded_ = SettingsFileHolds(folder, platform::kThumbnailOutput);
  }
  const bool wasPartial = isPartial_;
  expectation_ = expectation;
  isPartial_ = isPartial;
  if (wasPartial) {
    // The photos queued while only part of the expectation was known, and those played by it.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      Job& job = it->second;
      if (job.state == State::kQueued && !job.played && !SetWants(it->first, &job)) {
        queue_.erase(std::remove(queue_.begin(), queue_.end(), it->first), queue_.end());
        it = jobs_.erase(it);
        continue;
      }
      if (!isPartial && job.state == State::kDone && job.played) Continue(it->first, &job);
      ++it;
    }
  }
  const bool wasImageStale = isImageStale_, wasThumbnailStale = isThumbnailStale_;
  isImageStale_ = isImageStale_ || (savedImage && imageLookedFresh_);
  isThumbnailStale_ = isThumbnailStale_ || (savedThumbnail && thumbnailLookedFresh_);
  // Files passed over as up to date are looked at again.
  if (isImageStale_ != wasImageStale || isThumbnailStale_ != wasThumbnailStale) {
    nextFile_ = current_ + 1;
  }
  Fill();
}

std::unique_ptr<Document> WorkAhead::OnOpen(const std::string& path,
                                            const std::optional<FileIdentity>& identity) {
  platform::MutexLock lock(mutex_);
  auto found = indexOf_.find(path);
  if (found == indexOf_.end()) return nullptr;
  const size_t index = found->second;
  current_ = index;
  hasCurrent_ = true;
  // The module has passed the files before this one: their work is of no use now.
  for (auto it = jobs_.begin(); it != jobs_.end() && it->first < index;) {
    it = jobs_.erase(it);
  }
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](size_t i) { return i < index; }),
               queue_.end());
  nextFile_ = std::max(nextFile_, index + 1);
  imageLookedFresh_ = thumbnailLookedFresh_ = false;
  struct stat source;
  if (expectation_ && ::stat(path.c_str(), &source) == 0) {
    const std::string name = FileName(path);
    imageLookedFresh_ =
        expectation_->image && !LooksStale(expectation_->image->PathFor(name),
                                           source.st_mtim.tv_sec, IsRecorded(*expectation_, true));
    thumbnailLookedFresh_ = expectation_->thumbnail &&
                            !LooksStale(expectation_->thumbnail->PathFor(name),
                                        source.st_mtim.tv_sec, IsRecorded(*expectation_, false));
  }
  Fill();
  if (jobs_.count(index) == 0) return nullptr;
  for (;;) {
    auto it = jobs_.find(index);
    if (isStopping_ || it == jobs_.end() || it->second.hasOpened) break;
    lock.Wait(jobDone_);
  }
  auto job = jobs_.find(index);
  if (job == jobs_.end() || !job->second.hasOpened || !job->second.opened || !identity ||
      !(job->second.identity == *identity) || !(job->second.opened->identity() == *identity)) {
    return nullptr;
  }
  return std::move(job->second.opened);
}

std::optional<PreparedOutput> WorkAhead::Take(const std::string& source,
                                              const FileIdentity& identity,
                                              const std::string& stepsKey, int quality,
                                              const std::string& outputPath) {
  platform::MutexLock lock(mutex_);
  auto found = indexOf_.find(source);
  if (found == indexOf_.end()) return std::nullopt;
  const size_t index = found->second;
  auto matching = [&](std::vector<PreparedOutput>& outputs) {
    return std::find_if(outputs.begin(), outputs.end(), [&](const PreparedOutput& output) {
      return output.path == outputPath && output.quality == quality && output.stepsKey == stepsKey;
    });
  };
  // A job that goes on with its thumbnail has its image already.
  for (;;) {
    auto it = jobs_.find(index);
    if (isStopping_ || it == jobs_.end() || it->second.state == State::kDone ||
        (it->second.hasOpened && matching(it->second.outputs) != it->second.outputs.end())) {
      break;
    }
    lock.Wait(jobDone_);
  }
  auto job = jobs_.find(index);
  if (job == jobs_.end() || !job->second.hasOpened || !(job->second.identity == identity)) {
    return std::nullopt;
  }
  std::vector<PreparedOutput>& outputs = job->second.outputs;
  auto it = matching(outputs);
  if (it == outputs.end()) return std::nullopt;
  PreparedOutput prepared = std::move(*it);
  outputs.erase(it);
  return prepared;
}

bool WorkAhead::SetWants(size_t index, Job* job) const {
  const Expectation& expected = *expectation_;
  const std::string& path = listing_[index];
  struct stat source;
  if (::stat(path.c_str(), &source) != 0 || !S_ISREG(source.st_mode)) return false;
  const std::string name = FileName(path);
  const int64_t seconds = source.st_mtim.tv_sec;
  job->wantImage = expected.image &&
                   (isImageStale_ ||
                    LooksStale(expected.image->PathFor(name), seconds, IsRecorded(expected, true)));
  job->wantThumbnail =
      expected.thumbnail && (isThumbnailStale_ || LooksStale(expected.thumbnail->PathFor(name),
                                                             seconds, IsRecorded(expected, false)));
  return job->wantImage || job->wantThumbnail;
}

void WorkAhead::Fill() {
  if (!expectation_ || !hasCurrent_ || isStopping_) return;
  while (nextFile_ < listing_.size() && jobs_.size() < lookAhead_) {
    const size_t index = nextFile_++;
    if (jobs_.count(index) != 0) continue;
    Job job;
    if (!SetWants(index, &job)) continue;
    jobs_.emplace(index, std::move(job));
    queue_.push_back(index);
  }
  workReady_.notify_all();
}

bool WorkAhead::IsRecorded(const Expectation& expected, bool isImage) const {
  if (expected.image && expected.thumbnail) return isImage ? imageRecorded_ : thumbnailRecorded_;
  // A photo that saves one output only does not tell which kind it is. Where the settings of
  // one kind changed, every photo saves that kind, so a lone output is of it; where none
  // changed, both kinds are held.
  return imageRecorded_ && thumbnailRecorded_;
}

std::optional<uint64_t> WorkAhead::Estimate(const std::string& path,
                                            const Expectation& expectation) const {
  // The header through a descriptor, as every read of a photo: a FIFO put in its place neither
  // holds the worker nor is read.
  std::shared_ptr<const SourceFile> file;
  std::optional<vips::VSource> source;
  const std::string name = FileName(path);
  if (!SourceFile::Open(path, name, &file).IsOk() || !file->NewVipsSource(name, &source).IsOk()) {
    return std::nullopt;
  }
  vips::VImage header = vips::VImage::new_from_source(*source, "");
  const uint64_t width = uint64_t(header.width()), height = uint64_t(header.height());
  const uint64_t sampleBytes = uint64_t(vips_format_sizeof(header.format()));
  uint64_t pixels = width * height;
  const ExpectedOutput* first = expectation.image       ? &*expectation.image
                                : expectation.thumbnail ? &*expectation.thumbnail
                                                        : nullptr;
  const bool keepsSize = !first || first->size.kind == SizeRule::Kind::kNone;
  if (CanShrinkOnLoad(LoaderOf(header)) && !keepsSize) {
    double w = 0, h = 0;
    first->size.Apply(int(width), int(height), &w, &h);
    const uint64_t shrink = uint64_t(std::min(
        open_.largestLoadShrink,
        LoadShrinkFor(std::min(double(width) / std::max(1.0, w), double(height) / std::max(1.0, h)),
                      LoaderOf(header) == "jpegload", int(std::max(width, height)))));
    pixels /= shrink * shrink;
  } else if (LoaderOf(header) == "pngload" && !keepsSize) {
    // Rows stream through the resize: a band of them is held, and the resized image is kept.
    double w = 0, h = 0;
    first->size.Apply(int(width), int(height), &w, &h);
    pixels = std::min(pixels, uint64_t(w * h) + width * kStreamedRows);
  }
  // The decode, and the copy a save keeps of the result (as large when the size is kept).
  return pixels * uint64_t(header.bands()) * sampleBytes * (keepsSize ? 2 : 1);
}

void WorkAhead::Continue(size_t index, Job* job) {
  // The thumbnail goes on from the pixels of the image that the whole expectation also makes.
  if (job->playedImage == expectation_->image && expectation_->thumbnail && SetWants(index, job) &&
      job->wantThumbnail) {
    job->state = State::kQueued;
    job->nextOutput = expectation_->thumbnail;
    // Next: the module is nearer to it than to the photos queued after it.
    queue_.push_front(index);
    workReady_.notify_one();
    return;
  }
  job->played.reset();
  job->state = State::kDone;
}

void WorkAhead::Run() {
  // Failures here are dropped, never reported: the host's thread meets them itself.
  const VipsWorkerThread worker;
  for (;;) {
    size_t index = 0;
    bool isContinuation = false;
    {
      platform::MutexLock lock(mutex_);
      while (!isStopping_ && queue_.empty()) lock.Wait(workReady_);
      if (isStopping_) break;
      index = queue_.front();
      queue_.pop_front();
      auto job = jobs_.find(index);
      if (job == jobs_.end()) continue;
      assert(job->second.state == State::kQueued);
      job->second.state = State::kRunning;
      isContinuation = job->second.played != nullptr;
    }
    // Whatever a job throws ends that job, never the process.
    try {
      Pause(WorkerStep::kTaken, index);
      if (isContinuation) {
        RunContinuation(index);
      } else {
        RunFirst(index);
      }
    } catch (...) {
      RecordFailed(index);
    }
    workReady_.notify_all();
    jobDone_.notify_all();
  }
  vips_thread_shutdown();
}

void WorkAhead::RunContinuation(size_t index) {
  std::unique_ptr<Document> document;
  ExpectedOutput thumbnail;
  std::pair<int, int> moduleSize;
  {
    platform::MutexLock lock(mutex_);
    auto job = jobs_.find(index);
    if (job == jobs_.end() || !job->second.played || !job->second.nextOutput) return;
    document = std::move(job->second.played);
    thumbnail = *job->second.nextOutput;
    moduleSize = job->second.moduleSize;
  }
  std::vector<PreparedOutput> outputs;
  try {
    const VipsWorkerSpan span;
    if (!PlayOutput(*document, thumbnail, moduleSize, &outputs)) outputs.clear();
  } catch (const vips::VError& error) {
    VipsReason(error);
    outputs.clear();
  } catch (const std::bad_alloc&) {
    outputs.clear();
  }
  Pause(WorkerStep::kPrepared, index);
  platform::MutexLock lock(mutex_);
  auto job = jobs_.find(index);
  // Dropped meanwhile when the module has passed the file.
  if (job == jobs_.end()) return;
  job->second.state = State::kDone;
  for (PreparedOutput& output : outputs) job->second.outputs.push_back(std::move(output));
}

void WorkAhead::RecordFailed(size_t index) {
  platform::MutexLock lock(mutex_);
  auto job = jobs_.find(index);
  if (job == jobs_.end()) return;
  job->second.state = State::kDone;
  job->second.hasOpened = true;
  job->second.opened.reset();
  job->second.played.reset();
  job->second.outputs.clear();
}

void WorkAhead::RunFirst(size_t index) {
  std::string path;
  Expectation expectation;
  bool wantImage = false, wantThumbnail = false, keepRendered = false;
  {
    platform::MutexLock lock(mutex_);
    auto found = jobs_.find(index);
    if (found == jobs_.end() || !expectation_) return;
    const Job& job = found->second;
    path = listing_[index];
    expectation = *expectation_;
    wantImage = job.wantImage;
    wantThumbnail = job.wantThumbnail;
    // The steps after the known ones are the module's to play, from these pixels, or the
    // worker's once they are known.
    keepRendered = isPartial_;
  }

  std::optional<FileIdentity> identity = IdentityOf(path);
  std::unique_ptr<Document> opened, document;
  std::vector<PreparedOutput> outputs;
  std::pair<int, int> moduleSize;
  bool isPlayed = false;
  // The bytes this job holds of the budget, given back however the job ends.
  struct Reservation {
    WorkAhead& owner;
    uint64_t bytes = 0;
    ~Reservation() {
      if (bytes == 0) return;
      {
        platform::MutexLock lock(owner.mutex_);
        assert(owner.bytesInFlight_ >= bytes);
        owner.bytesInFlight_ -= bytes;
      }
      owner.workReady_.notify_all();
    }
  } reservation{*this};
  try {
    std::optional<uint64_t> estimate;
    {
      const VipsWorkerSpan span;
      estimate = Estimate(path, expectation);
    }
    Pause(WorkerStep::kEstimated, index);
    // A decode larger than the whole budget is the host's own: on a worker it would come on
    // top of the photo the host holds.
    if (estimate && *estimate <= budgetBytes_) {
      {
        platform::MutexLock lock(mutex_);
        while (!isStopping_ && jobs_.count(index) != 0 &&
               bytesInFlight_ + *estimate > budgetBytes_) {
          lock.Wait(workReady_);
        }
        if (isStopping_ || jobs_.count(index) == 0) return;
        bytesInFlight_ += *estimate;
        assert(bytesInFlight_ <= budgetBytes_);
        reservation.bytes = *estimate;
      }
      const VipsWorkerSpan span;
      if (identity && Document::Open(path, open_, &document).IsOk() &&
          (opened = ModuleOpen(path, open_, *document)) && opened->identity() == *identity) {
        isPlayed = PlayExpectation(*document, expectation, wantImage, wantThumbnail, keepRendered,
                                   &outputs, &moduleSize);
        if (!isPlayed) outputs.clear();
      } else {
        opened.reset();
      }
    }
  } catch (const vips::VError& error) {
    // A file libvips cannot read is the module's to meet, with the message of its own open.
    VipsReason(error);
    opened.reset();
    outputs.clear();
  } catch (const std::bad_alloc&) {
    opened.reset();
    outputs.clear();
  }
  Pause(WorkerStep::kPrepared, index);
  platform::MutexLock lock(mutex_);
  assert(bytesInFlight_ >= reservation.bytes);
  bytesInFlight_ -= reservation.bytes;
  reservation.bytes = 0;
  auto job = jobs_.find(index);
  // Dropped meanwhile when the module has passed the file.
  if (job == jobs_.end()) return;
  job->second.state = State::kDone;
  job->second.hasOpened = true;
  if (identity) job->second.identity = *identity;
  job->second.opened = std::move(opened);
  job->second.outputs = std::move(outputs);
  if (keepRendered && isPlayed && wantImage && expectation.image) {
    job->second.played = std::move(document);
    job->second.playedImage = expectation.image;
    job->second.moduleSize = moduleSize;
    if (!isPartial_) Continue(index, &job->second);
  }
}

}  // namespace host::image
