#include "gallery/GalleryRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "gallery/Leftovers.h"
#include "platform/HeldFolders.h"

namespace app {
namespace fs = std::filesystem;
namespace {

constexpr const char* kOutputFolders[] = {"images", "pages", "thumbnails"};

// The journal's text: the record's form without its header line.
std::string JournalLine(const std::string& relative, const FileStamp& stamp) {
  std::string text = EncodeRecord({{relative, stamp}});
  return text.substr(text.find('\n') + 1);
}

}  // namespace

GalleryRun::GalleryRun(fs::path destination)
    : destination_(std::move(destination)), prefix_(destination_.string() + "/") {}

GalleryRun::~GalleryRun() { End(); }

host::Status GalleryRun::Begin(bool wait) {
  if (!platform::HoldFolder(destination_.string(), platform::HeldKind::kDestination)) {
    return host::Status::IoError("open the destination folder", destination_.string(), errno);
  }
  isHeld_ = true;
  // The output folders that exist are held now: one swapped later is then noticed.
  for (const char* name : kOutputFolders) {
    platform::HeldFolderDescriptor((destination_ / name).string());
  }
  host::Status locked = lock_.Acquire(destination_, wait);
  foundLeftLock_ = locked.IsOk() && lock_.FoundLeftFile();
  return locked;
}

int GalleryRun::SweepLeftovers() {
  const std::string journal = ReadUnder(destination_, kJournalName);
  if (!journal.empty()) ours_ = DecodeRecord(EncodeRecord({}) + journal);
  FileStamps recorded = ReadRecord(destination_);
  for (const auto& [path, stamp] : ours_) recorded[path] = stamp;
  FileStamps snapshot = SnapshotGallery(destination_);
  return RemoveLeftovers(destination_, &snapshot, recorded);
}

host::Status GalleryRun::StartWriting() {
  // A folder found replaced so far (by Begin's hold, the reads, the sweep), or replaced since
  // Begin held it, ends the run here, before the module looks at anything: the module would
  // take a destination it cannot use for none and ask for another.
  for (const char* name : kOutputFolders) {
    platform::HeldFolderDescriptor((destination_ / name).string());
  }
  if (std::string message; platform::IsBroken(destination_.string(), &message)) {
    return host::Status::Error(kLmErrIO, message);
  }
  {
    platform::MutexLock lock(mutex_);
    written_.clear();
    const int folder = platform::HeldFolderDescriptor(destination_.string());
    if (folder >= 0 && journal_ < 0) {
      journal_ = ::openat(folder, kJournalName,
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
  }
  platform::SetCommitListener([this](const platform::CommittedFile& file) {
    OnCommit(file.path, FileStamp{.size = file.size, .modified = file.modified});
  });
  return host::Status::Ok();
}

void GalleryRun::OnCommit(const std::string& path, const FileStamp& stamp) {
  if (path.compare(0, prefix_.size(), prefix_) != 0) return;
  const std::string relative = fs::path(path.substr(prefix_.size())).lexically_normal().string();
  platform::MutexLock lock(mutex_);
  // Two writes of one file (the module's empty placeholder, then the host's save): the later
  // one counts, whichever thread reports first.
  auto [it, isNew] = written_.emplace(relative, stamp);
  if (!isNew) {
    if (stamp.modified < it->second.modified) return;
    it->second = stamp;
  }
  if (journal_ >= 0) {
    const std::string line = JournalLine(relative, stamp);
    // A journal that cannot be written costs only the next run's knowledge of a killed one.
    if (::write(journal_, line.data(), line.size()) < 0) {
      ::close(journal_);
      journal_ = -1;
    }
  }
}

RecordUpdate GalleryRun::Finish(bool succeeded, bool keepRemoved) {
  platform::SetCommitListener({});
  FileStamps written;
  {
    platform::MutexLock lock(mutex_);
    written.swap(written_);
  }
  // A folder replaced after the last write is noticed here; one noticed during the run was the
  // run's failure already.
  bool isIntact = !platform::IsBroken(destination_.string(), nullptr);
  for (const char* name : kOutputFolders) {
    if (isIntact && platform::HeldFolderDescriptor((destination_ / name).string()) < 0 &&
        errno != ENOENT) {
      isIntact = false;
    }
  }
  platform::WriteFailure replaced;
  const bool hasFailure = platform::TakeWriteFailure(&replaced);
  RecordUpdate update =
      UpdateRecord(destination_, written, succeeded && isIntact && !hasFailure, keepRemoved, ours_);
  // Once the record holds what the journal held, the journal goes.
  if (update.failure.IsOk()) {
    platform::MutexLock lock(mutex_);
    if (journal_ >= 0) ::close(journal_);
    journal_ = -1;
    RemoveUnder(destination_, kJournalName);
  }
  if (hasFailure) {
    update.failure = replaced.message.empty()
                         ? host::Status::IoError(replaced.operation, replaced.path, replaced.error)
                         : host::Status::Error(kLmErrIO, replaced.message);
  }
  ours_.clear();
  return update;
}

void GalleryRun::End() {
  platform::SetCommitListener({});
  {
    platform::MutexLock lock(mutex_);
    if (journal_ >= 0) ::close(journal_);
    journal_ = -1;
  }
  lock_.Release();
  if (isHeld_) platform::ReleaseHeldFolder(destination_.string());
  isHeld_ = false;
}

}  // namespace app
