#include "gallery/GalleryRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/FileContents.h"
#include "gallery/FolderWalk.h"
#include "gallery/OutputFolders.h"
#include "platform/HeldFolders.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// Version 2 records only what the run's writers reported; version 1 was worked out from the
// files new between two snapshots, so it may name files that others wrote during a run.
constexpr const char* kHeader = "# vitrine gallery files 2";
constexpr const char* kSnapshotHeader = "# vitrine gallery files 1";
// The extensions of an image page and of its images.
constexpr const char* kPageExtension = ".htm";
constexpr const char* kImageExtension = ".jpg";
// Never taken away: the gallery's own records.
constexpr const char* kRecords[] = {"UserSelections.txt", kRecordName};

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

void FillStamp(const struct stat& info, FileStamp* stamp) {
  stamp->size = static_cast<uintmax_t>(info.st_size);
  stamp->modified = Nanoseconds(info.st_mtim);
  stamp->inode = static_cast<uint64_t>(info.st_ino);
  stamp->changed = Nanoseconds(info.st_ctim);
}

bool StampOf(const fs::path& path, FileStamp* stamp) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FillStamp(info, stamp);
  return true;
}

// The folder of relative under gallery, held (platform/HeldFolders.h) or, when the gallery is
// not held, opened without following a link at its last component, and the name in it. False
// when it cannot be had.
class Under {
 public:
  Under(const fs::path& gallery, std::string_view relative) {
    const size_t slash = relative.rfind('/');
    name_ = std::string(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
    const fs::path folder = slash == std::string_view::npos
                                ? gallery
                                : gallery / std::string(relative.substr(0, slash));
    fd_ = platform::HeldFolderDescriptor(folder.string());
    // Under a held gallery nothing goes by name: a folder that cannot be had is not used.
    if (fd_ < 0 && !platform::IsHeld(folder.string())) {
      owned_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      fd_ = owned_;
    }
  }
  ~Under() {
    if (owned_ >= 0) ::close(owned_);
  }
  Under(const Under&) = delete;
  Under& operator=(const Under&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Folder() const { return fd_; }
  const char* Name() const { return name_.c_str(); }

 private:
  int fd_ = -1;
  int owned_ = -1;
  std::string name_;
};

}  // namespace

bool StampUnder(const fs::path& gallery, std::string_view relative, FileStamp* stamp) {
  const Under under(gallery, relative);
  struct stat info {};
  if (!under.IsOpen() || ::fstatat(under.Folder(), under.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode)) {
    return false;
  }
  FillStamp(info, stamp);
  return true;
}

int RemoveUnder(const fs::path& gallery, std::string_view relative) {
  const Under under(gallery, relative);
  if (!under.IsOpen()) return errno;
  return ::unlinkat(under.Folder(), under.Name(), 0) == 0 ? 0 : errno;
}

namespace {}  // namespace

std::string ReadUnder(const fs::path& gallery, std::string_view relative) {
  constexpr size_t kLimit = 64 << 20;
  const Under under(gallery, relative);
  std::string text;
  if (!under.IsOpen()) return text;
  const int fd = ::openat(under.Folder(), under.Name(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<uintmax_t>(info.st_size) <= kLimit) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.append(buffer, static_cast<size_t>(got));
      if (text.size() > kLimit) break;
    }
  }
  ::close(fd);
  if (text.size() > kLimit) text.clear();
  return text;
}

namespace {

// Adds the regular files of the open folder fd, named prefix + name, and with deep those of
// its subfolders at any depth; links are neither taken nor followed. Takes fd.
void AddFolder(int fd, const std::string& prefix, bool deep, FileStamps* files) {
  WalkFolder(fd, prefix, [&](const std::string& relative, const struct stat& info) {
    if (S_ISREG(info.st_mode)) FillStamp(info, &(*files)[relative]);
    return deep;
  });
}

// Whether a recorded file is still the one that was recorded.
bool IsAsRecorded(const FileStamp& recorded, const FileStamp& now) {
  return recorded.size == now.size && recorded.modified == now.modified;
}

bool IsRecord(const std::string& relative) {
  for (const char* record : kRecords) {
    if (relative == record) return true;
  }
  return false;
}

// The images of the photo whose page is relative ("pages/a.htm" gives "images/a.jpg",
// "thumbnails/a.jpg" and the copies of both); none for other files.
std::vector<std::string> ImagesOfPage(std::string_view relative) {
  constexpr std::string_view kPages = "pages/";
  constexpr std::string_view kPage = kPageExtension;
  if (relative.substr(0, kPages.size()) != kPages) return {};
  const std::string_view name = relative.substr(kPages.size());
  // A name that is the extension alone (".htm") has none.
  if (name.find('/') != std::string_view::npos || name.size() <= kPage.size() ||
      name.substr(name.size() - kPage.size()) != kPage) {
    return {};
  }
  const std::string image =
      std::string(name.substr(0, name.size() - kPage.size())) + kImageExtension;
  std::vector<std::string> images;
  for (const char* folder : kImageFolders) images.push_back(std::string(folder) + "/" + image);
  return images;
}

// Whether a recorded path is relative and has no empty, "." or ".." part, which leaves it as it
// is when it is made normal.
bool IsPlainRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// What of a record of the first version is certainly this system's: such a record took every
// file new during a run for the run's, so only the names the module gives its own files are
// kept: pages at the top and in pages/, and the images and thumbnails of a recorded page. A
// user's file (notes.txt, images/logo.png) that such a run recorded is never removed.
FileStamps TrustedOfSnapshotRecord(const FileStamps& files) {
  const auto endsWith = [](std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
  };
  FileStamps trusted;
  for (const auto& [path, stamp] : files) {
    const std::string_view name = path;
    const size_t slash = name.find('/');
    const bool isTopPage = slash == std::string_view::npos && endsWith(name, kPageExtension);
    const bool isPage = name.substr(0, 6) == "pages/" && slash == 5 &&
                        name.find('/', 6) == std::string_view::npos &&
                        endsWith(name, kPageExtension);
    if (isTopPage || isPage) {
      trusted.emplace(path, stamp);
      for (const std::string& image : ImagesOfPage(path)) {
        auto found = files.find(image);
        if (found != files.end()) trusted.insert(*found);
      }
    }
  }
  return trusted;
}

// The text of gallery's record; empty when it has none or it cannot be read.
std::string RecordText(const fs::path& gallery) { return ReadUnder(gallery, kRecordName); }

// Writes the record of files, unless it holds that text already (oldText): a rebuild that
// changed nothing neither replaces nor flushes it.
host::Status Write(const fs::path& gallery, const FileStamps& files, const std::string& oldText) {
  const std::string text = EncodeRecord(files);
  if (text == oldText) return host::Status::Ok();
  host::Status s = host::WriteFileAtomically(gallery / kRecordName, text);
  if (s.IsOk()) return s;
  return host::Status::Error(s.Code(), "could not record the gallery's files in " +
                                           (gallery / kRecordName).string() + ": " + s.ToString());
}

}  // namespace

FileStamps SnapshotGallery(const fs::path& gallery, int workers) {
  FileStamps files;
  // The held folders where the run holds them; each listing gets an open of its own, as a
  // listing moves its descriptor's position.
  const int held = platform::HeldFolderDescriptor(gallery.string());
  const int top = held >= 0
                      ? ::openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                      : ::open(gallery.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) return files;
  // An output folder that is a link is not looked into: the build never writes there. The
  // folders are looked at side by side when workers allow: the looks are the kernel's work, and
  // each folder's files go into a record of their own.
  FileStamps folderFiles[std::size(kOutputFolders)];
  std::vector<std::thread> threads;
  for (size_t i = 0; i < std::size(kOutputFolders); ++i) {
    const int heldFolder =
        held >= 0 ? platform::HeldFolderDescriptor((gallery / kOutputFolders[i]).string()) : -1;
    const int fd =
        ::openat(heldFolder >= 0 ? heldFolder : top, heldFolder >= 0 ? "." : kOutputFolders[i],
                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    const std::string prefix = std::string(kOutputFolders[i]) + "/";
    if (static_cast<int>(threads.size()) + 1 < workers) {
      try {
        threads.emplace_back(
            [fd, prefix, &folderFiles, i] { AddFolder(fd, prefix, true, &folderFiles[i]); });
        continue;
      } catch (const std::system_error&) {
        // No thread to be had: this one looks.
      }
    }
    AddFolder(fd, prefix, true, &folderFiles[i]);
  }
  AddFolder(top, "", false, &files);
  for (std::thread& thread : threads) thread.join();
  for (FileStamps& folder : folderFiles) files.merge(folder);
  return files;
}

std::string EncodeRecord(const FileStamps& files) {
  std::string text = std::string(kHeader) + "\n";
  char number[24];
  for (const auto& [path, stamp] : files) {
    text.append(number, std::to_chars(number, number + sizeof number, stamp.size).ptr);
    text += ' ';
    text.append(number, std::to_chars(number, number + sizeof number, stamp.modified).ptr);
    text += ' ';
    for (char c : path) {
      if (c == '\\') {
        text += "\\\\";
      } else if (c == '\n') {
        text += "\\n";
      } else {
        text += c;
      }
    }
    text += '\n';
  }
  return text;
}

FileStamps DecodeRecord(const std::string& text) {
  FileStamps files;
  std::string_view rest = text;
  // The next line, without its line feed; false at the end.
  const auto nextLine = [&rest](std::string_view* line) {
    if (rest.empty()) return false;
    const size_t end = std::min(rest.find('\n'), rest.size());
    *line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return true;
  };
  std::string_view line;
  if (!nextLine(&line) || (line != kHeader && line != kSnapshotHeader)) return files;
  const bool isSnapshotRecord = line == kSnapshotHeader;
  while (nextLine(&line)) {
    // "SIZE MODIFIED PATH", each number in full.
    FileStamp stamp;
    const char* const end = line.data() + line.size();
    const auto size = std::from_chars(line.data(), end, stamp.size);
    if (size.ec != std::errc() || size.ptr == end || *size.ptr != ' ') continue;
    const auto modified = std::from_chars(size.ptr + 1, end, stamp.modified);
    if (modified.ec != std::errc() || modified.ptr == end || *modified.ptr != ' ') continue;
    const std::string_view escaped(modified.ptr + 1, static_cast<size_t>(end - modified.ptr - 1));
    std::string path;
    for (size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == '\\' && i + 1 < escaped.size()) {
        path += escaped[++i] == 'n' ? '\n' : escaped[i];
      } else {
        path += escaped[i];
      }
    }
    if (IsPlainRelative(path)) {
      files[path] = stamp;
      continue;
    }
    // A path that leaves the gallery, or names a folder ("a/"), was not written by this system.
    const std::string normal = fs::path(path).lexically_normal().string();
    if (IsPlainRelative(normal)) files[normal] = stamp;
  }
  if (isSnapshotRecord) return TrustedOfSnapshotRecord(files);
  return files;
}

bool IsRecorded(const FileStamps& ours, const fs::path& gallery, const fs::path& path) {
  auto it = ours.find(path.lexically_relative(gallery).string());
  FileStamp now;
  return it != ours.end() && StampOf(path, &now) && IsAsRecorded(it->second, now);
}

FileStamps ReadRecord(const fs::path& gallery) { return DecodeRecord(RecordText(gallery)); }

RecordUpdate UpdateRecord(const fs::path& gallery, const FileStamps& written, bool succeeded,
                          bool keepRemoved, const FileStamps& ours) {
  RecordUpdate update;
  const std::string recordText = RecordText(gallery);
  FileStamps recorded = DecodeRecord(recordText);
  for (const auto& [path, stamp] : ours) recorded.insert({path, stamp});
  // What is still there and still as it was recorded stays this system's.
  FileStamps still;
  for (const auto& [path, stamp] : recorded) {
    FileStamp now;
    if (!IsRecord(path) && StampUnder(gallery, path, &now) && IsAsRecorded(stamp, now)) {
      still.emplace_hint(still.end(), path, stamp);
    }
  }
  FileStamps mine = written;
  for (const char* record : kRecords) mine.erase(record);

  if (!succeeded) {
    // What the run wrote and is still there as written (a cancelled run takes its images away).
    for (const auto& [path, stamp] : mine) {
      FileStamp now;
      if (StampUnder(gallery, path, &now) && IsAsRecorded(stamp, now)) still[path] = stamp;
    }
    // A run that wrote nothing into a folder that had no record leaves none either.
    if (EncodeRecord(still) != EncodeRecord(DecodeRecord(recordText))) {
      update.failure = Write(gallery, still, recordText);
    }
    return update;
  }

  // What belongs: what the run wrote, and the recorded images of each image page it wrote (a
  // photo found up to date keeps its images without writing them).
  FileStamps belonging = mine;
  for (const auto& [path, stamp] : mine) {
    for (const std::string& image : ImagesOfPage(path)) {
      auto found = still.find(image);
      if (found != still.end()) belonging.insert(*found);
    }
  }
  FileStamps kept;
  for (const auto& [path, stamp] : still) {
    if (belonging.count(path) != 0) continue;
    ++update.removed;
    if (keepRemoved) {
      kept.emplace_hint(kept.end(), path, stamp);
      continue;
    }
    if (const int error = RemoveUnder(gallery, path); error != 0 && error != ENOENT) {
      kept.emplace_hint(kept.end(), path, stamp);
      --update.removed;
      if (update.failure.IsOk()) {
        update.failure = host::Status::IoError("remove", (gallery / path).string(), error);
      }
    }
  }
  kept.merge(belonging);
  host::Status recordWritten = Write(gallery, kept, recordText);
  if (update.failure.IsOk()) update.failure = recordWritten;
  return update;
}

}  // namespace app
