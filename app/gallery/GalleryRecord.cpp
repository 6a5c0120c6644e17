#include "gallery/GalleryRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/FileContents.h"

namespace app {
namespace fs = std::filesystem;
namespace {

constexpr const char* kHeader = "# vitrine gallery files 1";
// The gallery's folders, and the extensions of an image page and of its two images.
constexpr const char* kOutputFolders[] = {"images", "pages", "thumbnails"};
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

// Adds the regular files of the open folder fd, named prefix + name, and with deep those of
// its subfolders at any depth; links are neither taken nor followed. Each file is looked up
// relative to its folder, and the listing tells folders and links from files without a look.
// Takes fd.
void AddFolder(int fd, const std::string& prefix, bool deep, FileStamps* files) {
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return;
  }
  while (const struct dirent* entry = ::readdir(folder)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const unsigned char type = entry->d_type;
    if (type != DT_REG && type != DT_DIR && type != DT_UNKNOWN) continue;
    if (type == DT_DIR && !deep) continue;
    struct stat info {};
    if (::fstatat(::dirfd(folder), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      FillStamp(info, &(*files)[prefix + name]);
    } else if (S_ISDIR(info.st_mode) && deep) {
      const int sub =
          ::openat(::dirfd(folder), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) AddFolder(sub, prefix + name + "/", deep, files);
    }
  }
  ::closedir(folder);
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

// The images of the photo whose page is relative ("pages/a.htm" gives "images/a.jpg" and
// "thumbnails/a.jpg"); none for other files.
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
  return {"images/" + image, "thumbnails/" + image};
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

// The entry of files for path, or files.end(), looked for from *cursor on, which moves on to
// it: two records walked side by side in path order cost one pass over each.
FileStamps::const_iterator FindFrom(const FileStamps& files, FileStamps::const_iterator* cursor,
                                    const std::string& path) {
  // Everything before the cursor is passed for good: a path looked for out of order would be
  // missed without a word.
  assert(*cursor == files.begin() || std::prev(*cursor)->first < path);
  while (*cursor != files.end() && (*cursor)->first < path) ++*cursor;
  return *cursor != files.end() && (*cursor)->first == path ? *cursor : files.end();
}

FileStamps WrittenSince(const FileStamps& before, const FileStamps& after) {
  FileStamps written;
  auto cursor = before.begin();
  for (const auto& entry : after) {
    auto it = FindFrom(before, &cursor, entry.first);
    if (it == before.end() || !(it->second == entry.second)) {
      written.emplace_hint(written.end(), entry);
    }
  }
  return written;
}

// The text of gallery's record; empty when it has none or it cannot be read.
std::string RecordText(const fs::path& gallery) {
  std::string text;
  // A record larger than any gallery needs is no record of ours.
  constexpr size_t kRecordLimit = 64 << 20;
  if (!host::ReadWholeFile(gallery / kRecordName, &text, kRecordLimit).IsOk()) text.clear();
  return text;
}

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
  const int top = ::open(gallery.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) return files;
  // An output folder that is a link to one is listed all the same, as the build writes there.
  // The folders are looked at side by side when workers allow: the looks are the kernel's
  // work, and each folder's files go into a record of their own.
  FileStamps folderFiles[std::size(kOutputFolders)];
  std::vector<std::thread> threads;
  for (size_t i = 0; i < std::size(kOutputFolders); ++i) {
    const int fd = ::openat(top, kOutputFolders[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  if (!nextLine(&line) || line != kHeader) return files;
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
    // A path that leaves the gallery was not written by this system.
    const fs::path relative = fs::path(path).lexically_normal();
    if (path.empty() || relative.is_absolute() || *relative.begin() == "..") continue;
    files[relative.string()] = stamp;
  }
  return files;
}

bool IsRecorded(const FileStamps& ours, const fs::path& gallery, const fs::path& path) {
  auto it = ours.find(path.lexically_relative(gallery).string());
  FileStamp now;
  return it != ours.end() && StampOf(path, &now) && IsAsRecorded(it->second, now);
}

FileStamps ReadRecord(const fs::path& gallery) { return DecodeRecord(RecordText(gallery)); }

RecordUpdate UpdateRecord(const fs::path& gallery, const FileStamps& before, bool succeeded,
                          bool keepRemoved, const std::vector<fs::path>& unchanged, int workers) {
  RecordUpdate update;
  const FileStamps after = SnapshotGallery(gallery, workers);
  const std::string recordText = RecordText(gallery);
  const FileStamps recorded = DecodeRecord(recordText);
  FileStamps written = WrittenSince(before, after);
  const fs::path top = gallery.lexically_normal();
  const std::string topFolder = top.string() + "/";
  for (const fs::path& path : unchanged) {
    // The module names its files from the gallery's own path; any other form is worked out.
    const std::string& text = path.native();
    auto found = text.compare(0, topFolder.size(), topFolder) == 0
                     ? after.find(text.substr(topFolder.size()))
                     : after.end();
    if (found == after.end()) {
      found = after.find(path.lexically_normal().lexically_relative(top).string());
    }
    if (found != after.end()) written.insert(*found);
  }
  for (const char* record : kRecords) written.erase(record);

  if (!succeeded) {
    // Only what is still there and still as it was recorded stays this system's.
    FileStamps kept;
    auto cursor = after.begin();
    for (const auto& [path, stamp] : recorded) {
      auto now = FindFrom(after, &cursor, path);
      if (now != after.end() && IsAsRecorded(stamp, now->second)) {
        kept.emplace_hint(kept.end(), path, now->second);
      }
    }
    for (const auto& [path, stamp] : written) kept[path] = stamp;
    // A run that wrote nothing into a folder that had no record leaves none either.
    if (EncodeRecord(kept) != EncodeRecord(recorded)) {
      update.failure = Write(gallery, kept, recordText);
    }
    return update;
  }

  FileStamps belonging = written;
  for (const auto& [path, stamp] : written) {
    for (const std::string& image : ImagesOfPage(path)) {
      auto found = after.find(image);
      if (found != after.end()) belonging[image] = found->second;
    }
  }
  // The recorded files that belong to no photo of this run and stay in the record.
  FileStamps kept;
  auto now = after.begin();
  auto mine = belonging.cbegin();
  for (const auto& [path, stamp] : recorded) {
    auto there = FindFrom(after, &now, path);
    if (FindFrom(belonging, &mine, path) != belonging.end() || IsRecord(path) ||
        there == after.end() || !IsAsRecorded(stamp, there->second)) {
      continue;
    }
    ++update.removed;
    if (keepRemoved) {
      kept.emplace_hint(kept.end(), path, there->second);
      continue;
    }
    std::error_code ec;
    if (!fs::remove(gallery / path, ec) && ec) {
      kept.emplace_hint(kept.end(), path, there->second);
      --update.removed;
      if (update.failure.IsOk()) {
        update.failure = host::Status::IoError("remove", (gallery / path).string(), ec.value());
      }
    }
  }
  kept.merge(belonging);
  host::Status recordWritten = Write(gallery, kept, recordText);
  if (update.failure.IsOk()) update.failure = recordWritten;
  return update;
}

}  // namespace app
