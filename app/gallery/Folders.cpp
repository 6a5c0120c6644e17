/*
 * Checks the folders of a build before it starts, and makes and cleans up the destination's.
 * CheckBuildFolders compares paths as text, so both must have been through AbsoluteFolder first.
 * The checks leave the disk as it is and return the first failure found. FilesInTheWay and
 * CreatedFolders share HoldsFiles, which decides whether a folder has content that matters: the
 * one reports such folders, the other spares them from removal.
 */
#include "gallery/Folders.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

#include "core/AnsiText.h"
#include "gallery/FolderWalk.h"
#include "gallery/GalleryRecord.h"
#include "gallery/OutputFolders.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// The root "/" already ends in a separator and gets no second one.
std::string WithSeparator(const fs::path& path) {
  std::string text = path.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           // The bytes are taken as unsigned because tolower is undefined for negative values
           // other than EOF.
           return std::tolower(x) == std::tolower(y);
         });
}

// Whether a file under folder is no file of ours: one that the gallery's record does not name
// as this system's (ours null: any file at all).
bool HoldsFiles(const fs::path& folder, const fs::path& gallery = {},
                const FileStamps* ours = nullptr) {
  bool found = false;
  const bool complete =
      WalkFolder(folder, [&](const std::string& relative, const struct stat& info) {
        if (S_ISDIR(info.st_mode)) return true;
        // Whatever is not a folder counts here, links and FIFOs included. With a record given, a
        // file whose size or modification time has changed since it was recorded counts as foreign
        // too.
        if (ours == nullptr || !IsRecorded(*ours, gallery, folder / relative)) found = true;
        return false;
      });
  // A folder that cannot be looked into may hold anything: keep it.
  return found || !complete;
}

}  // namespace

fs::path AbsoluteFolder(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::weakly_canonical(fs::absolute(path, ec), ec);
  // When links cannot be resolved, the path is only tidied as text. This overload of absolute
  // throws if it fails, as there is no path left to fall back on.
  if (ec) absolute = fs::absolute(path).lexically_normal();
  // A path that does not exist yet can keep its trailing separator, so it is cut here; the length
  // test leaves the root "/" whole.
  std::string text = absolute.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

host::Status FolderForModule(const fs::path& folder, const char* role, std::string* ansi) {
  std::optional<std::string> converted = host::NativeToAnsi(folder);
  if (!converted) {
    return host::Status::InvalidArgument(
        std::string("the ") + role + " folder " + folder.string() +
        " has characters that the host's code page cannot hold; rename it or choose another "
        "folder");
  }
  std::string text = host::WithTrailingSeparator(*converted);
  // The length is that of the converted text with its separator: 253 bytes and the separator just
  // fit, 254 and the separator do not. The output is set only once both checks have passed.
  if (text.size() > kMaxFolderBytes) {
    return host::Status::Error(
        kLmErrPathTooLong, std::string("the ") + role + " folder " + folder.string() + " is " +
                               std::to_string(text.size()) +
                               " bytes long in the host's code page; at most " +
                               std::to_string(kMaxFolderBytes) + " fit, so choose a shorter path");
  }
  *ansi = std::move(text);
  return host::Status::Ok();
}

host::Status CheckBuildFolders(const fs::path& source, const fs::path& destination) {
  std::error_code ec;
  if (!fs::exists(source, ec)) {
    return host::Status::Error(kLmErrFileNotFound,
                               "the source folder " + source.string() + " does not exist");
  }
  if (!fs::is_directory(source, ec)) {
    return host::Status::InvalidArgument("the source " + source.string() + " is not a folder");
  }
  if (fs::exists(destination, ec) && !fs::is_directory(destination, ec)) {
    return host::Status::InvalidArgument("the destination " + destination.string() +
                                         " exists and is not a folder");
  }
  const std::string s = WithSeparator(source);
  const std::string d = WithSeparator(destination);
  if (s == d) {
    return host::Status::InvalidArgument(
        "the source and the destination are the same folder; choose different folders");
  }
  // The separators at the ends make the prefix stop at a whole name: with source "/a/pics/", the
  // destination "/a/pics/out/" is refused and "/a/pics2/" is not.
  if (d.compare(0, s.size(), s) == 0) {
    return host::Status::InvalidArgument("the destination " + destination.string() +
                                         " lies inside the source " + source.string() +
                                         "; choose a destination outside the source folder");
  }
  if (host::Status links = CheckGalleryFolders(destination); !links.IsOk()) return links;
  for (const char* name : kOutputFolders) {
    // For destination "/g", the source "/g/Images" is refused like "/g/images", since on a file
    // system that ignores case they are one folder.
    if (EqualIgnoringAsciiCase(s, d + name + "/")) {
      return host::Status::InvalidArgument(
          "the source " + source.string() + " is the gallery's own \"" + name +
          "\" folder; choose different folders for source and destination");
    }
  }
  return host::Status::Ok();
}

host::Status CheckGalleryFolders(const fs::path& destination) {
  for (const char* name : kOutputFolders) {
    std::error_code ec;
    // This looks at the link itself, so one whose target is missing is caught as well. A folder
    // that does not exist yet passes.
    if (!fs::is_symlink(destination / name, ec)) continue;
    const fs::path target = fs::read_symlink(destination / name, ec);
    return host::Status::InvalidArgument(
        "the gallery folder " + (destination / name).string() + " is a symbolic link (to " +
        target.string() +
        "); the build writes only into real folders inside the destination. Remove the link, "
        "or choose another destination");
  }
  return host::Status::Ok();
}

host::Status CheckDestinationWritable(const fs::path& destination) {
  std::vector<fs::path> folders = {destination};
  for (const char* name : kOutputFolders) folders.push_back(destination / name);
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    // Adding an entry to a folder takes both permissions: write to change the folder, execute to
    // reach names in it.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
      return host::Status::Error(kLmErrIO, "cannot write into the folder " + folder.string() +
                                               " (" + host::Status::Reason(errno) +
                                               "); choose another destination or make the "
                                               "folder writable");
    }
  }
  return host::Status::Ok();
}

host::Status CheckSettingsFile(const fs::path& destination) {
  const fs::path file = destination / "UserSelections.txt";
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // The status is that of a link's target, so a link to a regular file passes, and so does a link
  // to nothing.
  if (!fs::exists(status) || fs::is_regular_file(status)) return host::Status::Ok();
  const char* kind = fs::is_directory(status) ? "a folder"
                     : fs::is_fifo(status)    ? "a FIFO"
                     : fs::is_socket(status)  ? "a socket"
                                              : "a device";
  return host::Status::Error(kLmErrIO, file.string() + " is " + kind +
                                           ", not a regular file; the gallery keeps the settings "
                                           "of its images there. Remove it, then build again");
}

std::vector<std::string> FilesInTheWay(const fs::path& destination) {
  std::vector<std::string> found;
  std::error_code ec;
  if (!fs::is_directory(destination, ec) || fs::exists(destination / "UserSelections.txt", ec)) {
    return found;
  }
  // What a build that ended early left behind is this gallery's, not in the way.
  const FileStamps ours = ReadRecord(destination);
  for (fs::directory_iterator it(destination, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // An error code of its own, as one left in ec would end the loop at this entry.
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      if (IsOutputFolder(name) && HoldsFiles(it->path(), destination, &ours)) {
        found.push_back(name + "/");
      }
      continue;
    }
    // index.htm, FrameSet.htm, and index_N.htm for the pages after the first.
    bool isPage = name == "index.htm" || name == "FrameSet.htm";
    const std::string stem = "index_", extension = ".htm";
    // The name must be longer than the 10 bytes of both parts together. "index_12.htm" has 12 and
    // leaves "12"; "index_.htm" has 10 and stops here, where all_of would accept its empty number.
    if (name.size() > stem.size() + extension.size() && name.rfind(stem, 0) == 0 &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      const std::string number =
          name.substr(stem.size(), name.size() - stem.size() - extension.size());
      isPage = std::all_of(number.begin(), number.end(),
                           [](unsigned char c) { return std::isdigit(c) != 0; });
    }
    if (isPage && !IsRecorded(ours, destination, it->path())) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

host::Status CreatedFolders::Create(const fs::path& folder) {
  std::vector<fs::path> missing;
  std::error_code ec;
  // Collects from the deepest up to the first folder that exists: for "/g/a/b" where only "/g" is
  // there, "/g/a/b" and then "/g/a". The loop below goes backwards, so parents are made first. The
  // root is its own parent, hence the break.
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // False without an error means that the folder has come into being since it was looked for,
    // which is no failure.
    if (!fs::create_directory(*it, ec) && ec) {
      // This covers the folders noted by earlier calls too, and empties the list. It uses an error
      // code of its own, so ec still holds the failure reported next.
      RemoveThoseWithoutFiles();
      return host::Status::IoError("create the folder", it->string(), ec.value());
    }
    made_.push_back(*it);
  }
  // When the path existed from the start, nothing was created above, and it may be a file.
  if (!fs::is_directory(folder, ec)) {
    return host::Status::InvalidArgument(folder.string() + " is not a folder");
  }
  return host::Status::Ok();
}

void CreatedFolders::Expect(const fs::path& folder) {
  std::error_code ec;
  // Call this before the run can make the folder: one that exists by now is taken for the user's
  // and not noted.
  if (!fs::exists(folder, ec)) made_.push_back(folder);
}

void CreatedFolders::ExpectOwn(const fs::path& folder) { made_.push_back(folder); }

// The caller has to ask for this, as no destructor does it. Going backwards takes inner folders
// before the parents noted ahead of them. A folder that cannot be read in full stays, since
// HoldsFiles then answers true.
void CreatedFolders::RemoveThoseWithoutFiles() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    std::error_code ec;
    if (!fs::exists(*it, ec) || HoldsFiles(*it)) continue;
    fs::remove_all(*it, ec);
  }
  // Folders that were kept are forgotten as well, so a second call does not look at them again.
  made_.clear();
}

}  // namespace app
