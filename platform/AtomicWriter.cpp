// Whole-file writes on a POSIX file system, relative to the descriptor of the target's folder.
#include "platform/AtomicWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Internal.h"
#include "platform/ThreadSafety.h"

namespace platform {
namespace {

// The fault tests end the process at a named point of a save, as a kill -9 would, without
// racing a timer: VITRINE_TEST_STOP="POINT:SUFFIX[:N]" stops at the Nth (default first) time
// that POINT ("before-rename" or "after-rename") is reached for a path ending with SUFFIX.
// With VITRINE_TEST_STOP_SIGNAL=STOP the process stops there instead (SIGSTOP), so that a race
// test can change the world at that very point and let it go on (SIGCONT).
void StopIfAsked(const char* point, const std::string& path) {
  static const char* const kRequest = std::getenv("VITRINE_TEST_STOP");
  if (kRequest == nullptr) return;
  static Mutex mutex;
  static int seen GUARDED_BY(mutex) = 0;
  const std::string_view request(kRequest);
  const size_t colon = request.find(':');
  if (colon == std::string_view::npos || request.substr(0, colon) != point) return;
  std::string_view suffix = request.substr(colon + 1);
  int wanted = 1;
  if (const size_t count = suffix.rfind(':'); count != std::string_view::npos) {
    wanted = std::atoi(std::string(suffix.substr(count + 1)).c_str());
    suffix = suffix.substr(0, count);
  }
  if (path.size() < suffix.size() ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) != 0) {
    return;
  }
  MutexLock lock(mutex);
  static const char* const kSignal = std::getenv("VITRINE_TEST_STOP_SIGNAL");
  const bool pauses = kSignal != nullptr && std::string_view(kSignal) == "STOP";
  if (++seen == wanted) ::raise(pauses ? SIGSTOP : SIGKILL);
}

// Flushes a folder's entries to disk. File systems that cannot flush a folder say so with
// EINVAL or ENOTSUP; that loses nothing, so it counts as done.
bool FlushFolder(int folder) { return ::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP; }

// A temporary file's name: kTemporaryPrefix and random letters and digits.
std::string TemporaryName() {
  static constexpr char kLetters[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937 random(std::random_device{}() ^
                                   static_cast<unsigned>(::getpid()) * 2654435761u);
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name(kTemporaryPrefix);
  for (size_t i = 0; i < internal::kTemporaryRandomLength; ++i) name += kLetters[pick(random)];
  return name;
}

// ---- The committer: flushes and renames handed over by Commit while it runs.

// Where a pending commit's target is: a held folder's descriptor and the name in it, or -1 and
// the path's normal form outside the held folders (where each writer opens its own descriptor).
struct TargetKey {
  int folder = -1;
  std::string name;
  bool operator==(const TargetKey&) const = default;
};

struct TargetKeyHash {
  size_t operator()(const TargetKey& key) const {
    return std::hash<std::string>{}(key.name) ^ (static_cast<size_t>(key.folder) * 0x9e3779b9u);
  }
};

TargetKey KeyOf(int folder, bool isHeld, const std::string& name, const std::string& path) {
  if (isHeld) return {folder, name};
  return {-1, std::filesystem::path(path).lexically_normal().string()};
}

// A written temporary file (permissions set) waiting for its flush and its rename.
struct PendingCommit {
  std::string path;
  TargetKey key;
  int fd = -1;
  int folder = -1;
  bool ownsFolder = false;
  std::string temporary;
  std::string name;
  struct stat written {};
};

// Each waiting commit holds its temporary file open; beyond this many the writer waits.
constexpr size_t kMaxWaitingCommits = 64;

Mutex commitMutex;
std::condition_variable commitChanged;
bool committerRuns GUARDED_BY(commitMutex) = false;
bool committerStops GUARDED_BY(commitMutex) = false;
bool committerPaused GUARDED_BY(commitMutex) = false;
bool commitFailed GUARDED_BY(commitMutex) = false;
std::deque<PendingCommit> waitingCommits GUARDED_BY(commitMutex);
// The targets of the commits handed over and not yet done, waiting or in the committer's hands.
std::unordered_multiset<TargetKey, TargetKeyHash> pendingTargets GUARDED_BY(commitMutex);
uint64_t handedCommits GUARDED_BY(commitMutex) = 0;
uint64_t doneCommits GUARDED_BY(commitMutex) = 0;
// pendingTargets' size, read without the lock by every look at a path.
std::atomic<size_t> pendingCount{0};
std::thread committerThread;  // started and joined by StartCommitter and StopCommitter only
thread_local bool isCommitterThread = false;

// Puts one flushed temporary file in place, as the end of AtomicWriter::Commit does; false
// (the failure recorded, the temporary file removed) when that fails.
bool Rename(const PendingCommit& commit) {
  StopIfAsked("before-rename", commit.path);
  // Only a look: an empty file put off at the name since is made after this commit.
  internal::Location again;
  if (!again.Resolve(commit.path, false, true) ||
      ::renameat(commit.folder, commit.temporary.c_str(), commit.folder, commit.name.c_str()) !=
          0) {
    const int error = errno;
    ::unlinkat(commit.folder, commit.temporary.c_str(), 0);
    internal::RecordWriteFailure(commit.path, "replace", error);
    return false;
  }
  StopIfAsked("after-rename", commit.path);
  internal::ReportCommit(commit.path, commit.written, false);
  return true;
}

// Commits a batch in order: every file's data on disk, then the renames, then one flush of
// each folder renamed into. False when any step failed (recorded).
bool CommitBatch(std::vector<PendingCommit>& batch) {
  // All the writes start before the first flush waits, so that the flushes mostly wait together.
  for (const PendingCommit& commit : batch) {
    ::sync_file_range(commit.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  bool succeeded = true;
  std::vector<bool> flushed(batch.size());
  for (size_t i = 0; i < batch.size(); ++i) {
    PendingCommit& commit = batch[i];
    flushed[i] = ::fsync(commit.fd) == 0;
    const char* step = "flush";
    int error = errno;
    if (::close(commit.fd) != 0 && flushed[i]) {
      flushed[i] = false;
      step = "close";
      error = errno;
    }
    commit.fd = -1;
    if (!flushed[i]) {
      ::unlinkat(commit.folder, commit.temporary.c_str(), 0);
      internal::RecordWriteFailure(commit.path, step, error);
      succeeded = false;
    }
  }
  // The folders to flush, each with the first file renamed into it (for a failure's message).
  std::vector<std::pair<int, const PendingCommit*>> folders;
  for (size_t i = 0; i < batch.size(); ++i) {
    if (!flushed[i]) continue;
    if (!Rename(batch[i])) {
      succeeded = false;
      continue;
    }
    const bool isKnown = std::any_of(folders.begin(), folders.end(), [&](const auto& seen) {
      return seen.first == batch[i].folder;
    });
    if (!isKnown) folders.emplace_back(batch[i].folder, &batch[i]);
  }
  for (const auto& [folder, first] : folders) {
    if (!FlushFolder(folder)) {
      internal::RecordWriteFailure(first->path, "flush the folder of", errno);
      succeeded = false;
    }
  }
  for (const PendingCommit& commit : batch) {
    if (commit.ownsFolder) ::close(commit.folder);
  }
  return succeeded;
}

void RunCommitter() NO_THREAD_SAFETY_ANALYSIS {
  isCommitterThread = true;
  MutexLock lock(commitMutex);
  for (;;) {
    while ((waitingCommits.empty() || committerPaused) && !committerStops) {
      lock.Wait(commitChanged);
    }
    if (waitingCommits.empty()) return;
    std::vector<PendingCommit> batch(std::make_move_iterator(waitingCommits.begin()),
                                     std::make_move_iterator(waitingCommits.end()));
    waitingCommits.clear();
    commitChanged.notify_all();  // room for writers that wait
    lock.Unlock();
    const bool succeeded = CommitBatch(batch);
    lock.Lock();
    for (const PendingCommit& commit : batch) pendingTargets.erase(pendingTargets.find(commit.key));
    pendingCount.store(pendingTargets.size());
    doneCommits += batch.size();
    if (!succeeded) commitFailed = true;
    commitChanged.notify_all();
  }
}

// Hands a commit to the committer; false when none runs (or this is its thread), the caller
// then commits itself.
bool HandOver(PendingCommit&& commit) {
  MutexLock lock(commitMutex);
  if (!committerRuns || isCommitterThread) return false;
  while (waitingCommits.size() >= kMaxWaitingCommits) lock.Wait(commitChanged);
  pendingTargets.insert(commit.key);
  pendingCount.store(pendingTargets.size());
  waitingCommits.push_back(std::move(commit));
  ++handedCommits;
  commitChanged.notify_all();
  return true;
}

}  // namespace

bool internal::IsCommitterRunning() {
  MutexLock lock(commitMutex);
  return committerRuns && !isCommitterThread;
}

void StartCommitter() {
  MutexLock lock(commitMutex);
  if (committerRuns) return;
  committerRuns = true;
  committerStops = false;
  commitFailed = false;
  committerThread = std::thread(RunCommitter);
}

void PauseCommitter(bool paused) {
  MutexLock lock(commitMutex);
  committerPaused = paused;
  commitChanged.notify_all();
}

bool FlushWrites() {
  internal::SettleEmptyFiles();
  MutexLock lock(commitMutex);
  const uint64_t handed = handedCommits;
  while (doneCommits < handed) lock.Wait(commitChanged);
  return !commitFailed;
}

bool StopCommitter() {
  internal::SettleEmptyFiles();
  {
    MutexLock lock(commitMutex);
    if (!committerRuns) return true;
    committerStops = true;
    commitChanged.notify_all();
  }
  committerThread.join();
  MutexLock lock(commitMutex);
  committerRuns = false;
  return !std::exchange(commitFailed, false);
}

void internal::WaitForPendingCommit(int folder, bool isHeld, const std::string& name,
                                    const std::string& path) {
  if (pendingCount.load() == 0 || isCommitterThread) return;
  const TargetKey key = KeyOf(folder, isHeld, name, path);
  MutexLock lock(commitMutex);
  while (pendingTargets.count(key) > 0) lock.Wait(commitChanged);
}

bool AtomicWriter::Open(const std::string& path, int mode) {
  Abandon();
  path_ = path;
  failedStep_ = "create a temporary file for";
  internal::Location location;
  if (!location.Resolve(path, true)) {
    // A held folder that refused (replaced, a link) has recorded why already.
    internal::RecordWriteFailure(path_, failedStep_, errno);
    return false;
  }
  isHeld_ = location.IsHeld();
  folder_ = location.TakeFolder(&ownsFolder_);
  name_ = location.Name();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryName();
    fd_ = ::openat(folder_, temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0600);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    const int error = errno;
    internal::RecordWriteFailure(path_, failedStep_, error);
    CloseFolder();
    errno = error;
    return false;
  }
  if (mode != kKeepMode) {
    mode_ = static_cast<mode_t>(mode);
  } else {
    // Not followed: a link at the target is replaced, so its target's permissions do not count.
    struct stat old;
    const bool replacesFile =
        ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    mode_ = replacesFile ? (old.st_mode & 07777) : 0644;
  }
  return true;
}

bool AtomicWriter::Write(const void* data, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    failedStep_ = "write";
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail("write");
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool AtomicWriter::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    failedStep_ = "write";
    return false;
  }
  // The temporary file is private; it gets its real permissions before anyone can see it.
  if (::fchmod(fd_, mode_) != 0) return Fail("set the permissions of");
  // The data is on disk before the name points at it, so a crash leaves the old file or the
  // whole new one, never an empty one. An empty one has no data to wait for.
  struct stat written;
  if (::fstat(fd_, &written) != 0) return Fail("write");
  const bool isEmpty = written.st_size == 0;
  if (!isEmpty) {
    PendingCommit handed{
        path_,  KeyOf(folder_, isHeld_, name_, path_), fd_, folder_, ownsFolder_, temporary_, name_,
        written};
    if (HandOver(std::move(handed))) {
      fd_ = -1;
      folder_ = -1;
      ownsFolder_ = false;
      temporary_.clear();
      return true;
    }
  }
  if (!isEmpty && ::fsync(fd_) != 0) return Fail("flush");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    Abandon();
    errno = error;
    failedStep_ = "close";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  StopIfAsked("before-rename", path_);
  // The folder is looked at again: a held one that was replaced meanwhile takes no rename.
  internal::Location again;
  if (!again.Resolve(path_) ||
      ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
    const int error = errno;
    Abandon();
    errno = error;
    failedStep_ = "replace";
    internal::RecordWriteFailure(path_, failedStep_, error);
    return false;
  }
  temporary_.clear();
  StopIfAsked("after-rename", path_);
  internal::ReportCommit(path_, written, false);
  const bool flushed = isEmpty || FlushFolder(folder_);
  const int error = errno;
  CloseFolder();
  if (!flushed) {
    failedStep_ = "flush the folder of";
    internal::RecordWriteFailure(path_, failedStep_, error);
    errno = error;
    return false;
  }
  return true;
}

void AtomicWriter::Abandon() {
  const int error = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty() && folder_ >= 0) ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  CloseFolder();
  errno = error;
}

void AtomicWriter::CloseFolder() {
  if (ownsFolder_ && folder_ >= 0) ::close(folder_);
  folder_ = -1;
  ownsFolder_ = false;
}

}  // namespace platform
