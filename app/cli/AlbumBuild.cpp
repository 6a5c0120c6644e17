#include "cli/AlbumBuild.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/FileContents.h"
#include "gallery/FolderWalk.h"
#include "gallery/Folders.h"
#include "gallery/GalleryRecord.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "session/ActionFile.h"
#include "session/Interrupt.h"

extern char** environ;

namespace app {
namespace fs = std::filesystem;
namespace {

constexpr int kExitCancelledStatus = 130;

std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

host::Value AlbumObject(const std::string& name, int photos, int albums, const std::string& cover) {
  host::Descriptor entry;
  entry.PutText(kLmKeyName, Ansi(name))
      .PutInteger(kLmKeyAlbumPhotos, photos)
      .PutInteger(kLmKeyAlbumAlbums, albums);
  if (!cover.empty()) entry.PutText(kLmKeyAlbumCover, cover);
  return host::Value::Object(kLmClassAlbum, std::move(entry));
}

// What the build knows of the albums while it runs.
struct AlbumState {
  bool isBuilt = false;
  AlbumFace face;
  int builtAlbums = 0;
};

// The place of album i: its name, the albums above it as the scan found them, and the albums
// in it that were built, with their faces.
host::Descriptor PlaceOf(const AlbumTree& tree, size_t i, const std::vector<AlbumState>& states) {
  host::List trail;
  for (size_t above : AlbumTrail(tree, i)) {
    const Album& album = tree.albums[above];
    trail.Append(AlbumObject(album.name, static_cast<int>(album.photos.size()),
                             static_cast<int>(album.albums.size()), ""));
  }
  host::List albums;
  for (size_t child : tree.albums[i].albums) {
    const AlbumState& state = states[child];
    if (!state.isBuilt) continue;
    albums.Append(AlbumObject(tree.albums[child].name, state.face.photos, state.builtAlbums,
                              state.face.cover));
  }
  host::Descriptor place;
  place.PutText(kLmKeyName, Ansi(tree.albums[i].name));
  // What its albums were told of it: they link up to its first page from these files' count.
  place.PutInteger(kLmKeyAlbumPhotos, static_cast<int>(tree.albums[i].photos.size()));
  place.PutList(kLmKeyAlbumTrail, std::move(trail));
  place.PutList(kLmKeySubAlbums, std::move(albums));
  return place;
}

// The face of a built album: of its photos, or, for an album of albums, its first album's cover.
AlbumFace FaceOf(const AlbumTree& tree, size_t i, const fs::path& gallery,
                 const std::vector<AlbumState>& states) {
  AlbumFace face = FaceOfGallery(gallery, tree.albums[i].photos);
  for (size_t child : tree.albums[i].albums) {
    if (!face.cover.empty()) break;
    if (states[child].isBuilt && !states[child].face.cover.empty()) {
      face.cover = Ansi(tree.albums[child].name) + "/" + states[child].face.cover;
    }
  }
  return face;
}

// The command line of one album's run: the host flags of this one, and a share of its workers.
std::vector<std::string> AlbumCommand(const fs::path& source, const fs::path& destination,
                                      const fs::path& action, const fs::path& report,
                                      const HostFlags& flags, int jobs, bool keepRemoved) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::vector<std::string> args = {self.string(),        "build",         source.string(),
                                   destination.string(), "--album-run",   action.string(),
                                   "--album-report",     report.string(), "--jobs",
                                   std::to_string(jobs)};
  auto add = [&args](const char* flag, const std::string& value) {
    args.push_back(flag);
    args.push_back(value);
  };
  if (!flags.styles.empty()) add("--styles", flags.styles);
  if (!flags.config.empty()) add("--config", flags.config);
  if (flags.codePage) add("--code-page", *flags.codePage);
  if (flags.pixelLimit) add("--pixel-limit", std::to_string(*flags.pixelLimit));
  if (flags.yes) args.push_back("--yes");
  if (flags.no) args.push_back("--no");
  if (flags.quiet) args.push_back("--quiet");
  if (keepRemoved) args.push_back("--keep-removed");
  return args;
}

// Starts args with its standard output discarded (the album's address is the top's business);
// 0 when it cannot be started.
pid_t Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : 0;
}

// A folder of its own for the albums' actions and reports, removed with it.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "vitrine-albums-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

host::Status WriteAlbumReport(const fs::path& path, const AlbumReport& report) {
  std::ostringstream text;
  text << "images " << report.images << "\nexported " << report.exported << "\nfailed "
       << report.failed << "\nremoved " << report.removed << "\n";
  return host::WriteFileAtomically(path, text.str());
}

bool ReadAlbumReport(const fs::path& path, AlbumReport* report) {
  std::ifstream in(path);
  std::map<std::string, int> values;
  std::string key;
  int value = 0;
  while (in >> key >> value) values[key] = value;
  if (values.size() != 4) return false;
  *report = {values["images"], values["exported"], values["failed"], values["removed"]};
  return true;
}

AlbumBuildResult BuildAlbums(const AlbumTree& tree, const fs::path& source,
                             const fs::path& destination, const host::Descriptor& base,
                             const HostFlags& flags, bool keepRemoved) {
  AlbumBuildResult result;
  const size_t count = tree.albums.size();
  std::vector<AlbumState> states(count);
  std::vector<size_t> waitingFor(count, 0);
  std::vector<size_t> ready;
  for (size_t i = 1; i < count; ++i) {
    waitingFor[i] = tree.albums[i].albums.size();
    if (waitingFor[i] == 0) ready.push_back(i);
  }
  // Each album's run spreads its photos over a share of the workers; two each at least, since
  // a run's own work between photos keeps one busy.
  const int jobs = std::max(1, ToHostOptions(flags).jobs);
  const size_t parallel =
      std::max<size_t>(1, std::min<size_t>(count > 1 ? count - 1 : 1, jobs / 2));
  const int jobsEach = std::max(1, jobs / static_cast<int>(parallel));

  WorkFolder work;
  std::map<pid_t, size_t> running;
  InterruptGuard interrupt;
  // An album whose run wrote its gallery (it reported) is listed by the album above, also when
  // the run failed in part: its pages lead to the albums in it.
  auto finish = [&](size_t i, bool wasWritten, bool succeeded, const AlbumReport& report) {
    const Album& album = tree.albums[i];
    if (wasWritten) {
      states[i].isBuilt = true;
      for (size_t child : album.albums) states[i].builtAlbums += states[child].isBuilt ? 1 : 0;
      states[i].face = FaceOf(tree, i, destination / album.relative, states);
      ++result.built;
      result.totals.images += report.images;
      result.totals.exported += report.exported;
      result.totals.failed += report.failed;
      result.totals.removed += report.removed;
    }
    if (!succeeded) {
      result.failures.push_back("the album " + album.relative.string() + " (" +
                                (source / album.relative).string() + ") failed; see above");
    }
    const size_t parent = album.parent;
    if (parent != 0 && --waitingFor[parent] == 0) ready.push_back(parent);
  };
  while (!ready.empty() || !running.empty()) {
    while (!ready.empty() && running.size() < parallel && !IsInterrupted() &&
           !work.Path().empty()) {
      const size_t i = ready.front();
      ready.erase(ready.begin());
      const Album& album = tree.albums[i];
      host::Descriptor descriptor = base;
      descriptor.PutBoolean(kLmKeyIncludeSubfolders, false);
      descriptor.PutObject(kLmKeyAlbumPlace, kLmClassAlbum, PlaceOf(tree, i, states));
      const fs::path action = work.Path() / ("album-" + std::to_string(i) + ".json");
      const fs::path report = work.Path() / ("album-" + std::to_string(i) + ".report");
      Action file;
      file.descriptor = std::move(descriptor);
      pid_t pid = 0;
      if (WriteActionFile(action, file).IsOk()) {
        pid = Start(AlbumCommand(source / album.relative, destination / album.relative, action,
                                 report, flags, jobsEach, keepRemoved));
      }
      if (pid == 0) {
        finish(i, false, false, {});
        continue;
      }
      running[pid] = i;
    }
    if (running.empty()) {
      // Cancelled, or nothing could be started: the albums left wait in vain.
      if (IsInterrupted() || work.Path().empty()) break;
      continue;
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const size_t i = it->second;
    running.erase(it);
    const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exit == kExitCancelledStatus) result.isInterrupted = true;
    AlbumReport report;
    const bool wasWritten =
        exit != kExitCancelledStatus &&
        ReadAlbumReport(work.Path() / ("album-" + std::to_string(i) + ".report"), &report);
    finish(i, wasWritten, exit == 0 && wasWritten, report);
  }
  if (IsInterrupted()) result.isInterrupted = true;
  result.topPlace = PlaceOf(tree, 0, states);
  return result;
}

int RemoveGoneAlbums(const fs::path& destination, const AlbumTree& tree, bool keepRemoved,
                     host::Status* failure) {
  std::set<fs::path> albums;
  for (const Album& album : tree.albums) albums.insert(album.relative);
  std::vector<fs::path> gone;
  // Links are not entered, nor a gallery's own folders.
  WalkFolder(destination, [&](const std::string& relative, const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) return false;
    const std::string name = fs::path(relative).filename().string();
    if (name == "images" || name == "pages" || name == "thumbnails") return false;
    std::error_code typeError;
    if (albums.count(fs::path(relative)) == 0 &&
        fs::is_regular_file(destination / relative / kRecordName, typeError)) {
      gone.push_back(destination / relative);
    }
    return true;
  });
  // The deepest first, so that a gone album's folder is empty once its albums have gone.
  std::sort(gone.begin(), gone.end(), [](const fs::path& a, const fs::path& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  int removed = 0;
  auto remove = [&](const fs::path& path) {
    ++removed;
    if (keepRemoved) return;
    std::error_code error;
    if (!fs::remove(path, error) && error && failure->IsOk()) {
      *failure = host::Status::IoError("remove", path.string(), error.value());
    }
  };
  for (const fs::path& folder : gone) {
    const FileStamps ours = ReadRecord(folder);
    for (const auto& [relative, stamp] : ours) {
      const fs::path path = folder / relative;
      if (IsRecorded(ours, folder, path)) remove(path);
    }
    if (keepRemoved) continue;
    for (const char* own : {"UserSelections.txt", kRecordName}) {
      std::error_code error;
      fs::remove(folder / own, error);
    }
    // Folders left empty go, the album's own last; any with a file of the user's stays.
    std::vector<fs::path> folders;
    WalkFolder(folder, [&](const std::string& relative, const struct stat& info) {
      if (S_ISDIR(info.st_mode)) folders.push_back(folder / relative);
      return true;
    });
    std::sort(folders.rbegin(), folders.rend());
    folders.push_back(folder);
    for (const fs::path& empty : folders) {
      std::error_code error;
      if (fs::is_empty(empty, error)) fs::remove(empty, error);
    }
  }
  return removed;
}

}  // namespace app
