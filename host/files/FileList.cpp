/*
 * Reads folders through a FolderReader, turns their entries into sorted ANSI paths or names, and
 * converts folder paths to and from LmFolderSpec records. ListFolder hands the work to a
 * FolderWalker, whose Emit and Walk call each other down the tree and share two sets of folder
 * identities that stop loops and repeats. A UTF-8 and an ANSI spelling of the path travel side by
 * side: the first opens folders and appears in warnings, the second goes to the caller. A top
 * folder that cannot be read fails the call, while an unreadable subfolder is only skipped.
 * Listings reach the caller only on success.
 */
#include "files/FileList.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "base/ListedLinks.h"
#include "base/Utf8Path.h"
#include "core/AnsiText.h"
#include "core/UserReport.h"
#include "platform/Platform.h"

namespace host {

namespace {

void Warn(const std::string& nativePath, const std::string& reason) {
  ReportToUser(ReportKind::kWarning, "skipped " + nativePath + ": " + reason);
}

using FolderId = std::pair<uint64_t, uint64_t>;

// The length check comes first so that the loop never reads past the end of b. The casts are
// needed because tolower is undefined for negative char values, which UTF-8 bytes can be.
bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool ReadSorted(const FolderReader& reader, const std::string& nativeFolder,
                std::vector<FolderEntry>* entries, int* error) {
  if (!reader.Read(nativeFolder, entries, error)) return false;
  // Compares bytes, not letters by locale: "B.jpg" (0x42) comes before "a.jpg" (0x61). The walk
  // and its choice between links follow this order, so it must not depend on the order in which
  // the disk gives entries.
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

// Serves one walk: visited_ is never emptied and results are appended to out, so a second listing
// needs a new walker.
class FolderWalker {
 public:
  FolderWalker(const FolderReader& reader, ListKind kind, bool recurse,
               std::vector<std::string>* out)
      : reader_(reader), kind_(kind), recurse_(recurse), out_(out) {}

  // nativeFolder and ansiFolder end with the separator.
  Status WalkTop(const std::string& nativeFolder, const std::string& ansiFolder) {
    // The top folder has no FolderEntry to take an identity from, so it is looked up here. Without
    // it in both sets, a link back to the top would be walked again.
    FolderId id;
    if (!IdentifyFolder(nativeFolder, &id.first, &id.second)) return Status::NotFound(nativeFolder);
    std::vector<FolderEntry> entries;
    int error = 0;
    if (!ReadSorted(reader_, nativeFolder, &entries, &error)) {
      return Status::IoError("read the folder", nativeFolder, error);
    }
    visited_.insert(id);
    ancestors_.insert(id);
    Emit(nativeFolder, ansiFolder, entries);
    return Status::Ok();
  }

 private:
  // Called by Emit after the folder's own path was listed, so an unreadable folder still appears
  // in a kFolders listing and only its contents are missing.
  void Walk(const FolderEntry& folder, const std::string& nativeFolder,
            const std::string& ansiFolder) {
    std::vector<FolderEntry> entries;
    int error = 0;
    if (!ReadSorted(reader_, nativeFolder, &entries, &error)) {
      Warn(nativeFolder, "cannot read the folder: " + Status::Reason(error));
      return;
    }
    FolderId id{folder.device, folder.inode};
    // Emit never calls Walk for a folder already in ancestors_, so this insert is always new and
    // the erase below cannot remove an outer folder's mark.
    ancestors_.insert(id);
    Emit(nativeFolder, ansiFolder, entries);
    ancestors_.erase(id);
  }

  void Emit(const std::string& nativeFolder, const std::string& ansiFolder,
            const std::vector<FolderEntry>& entries) {
    for (const FolderEntry& e : entries) {
      if (IsClutter(e.name)) continue;
      std::string native = nativeFolder + e.name;
      // A folder whose name cannot be converted is dropped with everything beneath it, since the
      // ANSI path of each entry inside would need that name.
      std::optional<std::string> ansiName = NativeToAnsi(Utf8Path(e.name));
      if (!ansiName) {
        Warn(native, "the name cannot be given in the ANSI code page " +
                         std::to_string(platform::AnsiCodePage()));
        continue;
      }
      std::string ansi = ansiFolder + *ansiName;
      if (!e.isFolder) {
        if (kind_ != ListKind::kFiles) continue;
        out_->push_back(ansi);
        // The photo is opened without following a link; this one, listed here, leads to the
        // file it leads to now, and only to that.
        if (e.isLink) RememberListedLink({e.linkDevice, e.linkInode}, {e.device, e.inode});
        continue;
      }
      // A link back into the folders being walked would never end; a link to a folder that
      // was listed already would list it twice. Real folders form a tree and are all walked.
      FolderId id{e.device, e.inode};
      if (ancestors_.count(id)) continue;
      // Example: with a real folder "b" and links "a" and "c" to it, "a" is listed first, "b" is
      // listed too because it is no link, and "c" is dropped because the identity is already in
      // visited_.
      if (e.isLink && visited_.count(id)) continue;
      visited_.insert(id);
      if (kind_ == ListKind::kFolders) out_->push_back(ansi + platform::kSeparator);
      // The folder's own path was pushed before this call, so a parent precedes its subfolders in
      // the result.
      if (recurse_) Walk(e, native + platform::kSeparator, ansi + platform::kSeparator);
    }
  }

  // Held by reference: the reader must outlive the walker. ListFolder's default argument does, as
  // a temporary lives until the end of the caller's full expression.
  const FolderReader& reader_;
  ListKind kind_;
  bool recurse_;
  std::vector<std::string>* out_;
  std::set<FolderId> visited_;
  // Only the folders on the way from the top to the one being emitted, unlike visited_, which
  // keeps its entries for the whole walk.
  std::set<FolderId> ancestors_;
};

}  // namespace

bool IsClutter(const std::string& name) {
  // An empty name counts as clutter, and must be tested first because front() needs at least one
  // character.
  if (name.empty() || name.front() == '.') return true;
  // What file managers, archivers and network drives leave beside photos.
  for (const char* leftover : {"Thumbs.db", "desktop.ini", "@eaDir", "__MACOSX"}) {
    if (EqualsIgnoringAsciiCase(name, leftover)) return true;
  }
  return false;
}

Status ListFolder(const std::string& ansiFolder, ListKind kind, bool recurse,
                  std::vector<std::string>* ansiPaths, const FolderReader& reader) {
  if (ansiFolder.empty()) return Status::NotFound("(no folder given)");
  std::string ansi = WithTrailingSeparator(ansiFolder);
  std::string native = WithTrailingSeparator(platform::AnsiToUtf8(ansi));
  std::vector<std::string> found;
  FolderWalker walker(reader, kind, recurse, &found);
  Status s = walker.WalkTop(native, ansi);
  if (!s.IsOk()) return s;
  *ansiPaths = std::move(found);
  return Status::Ok();
}

// Looks at one level only and returns bare names. Both output vectors are replaced, not appended
// to, and stay untouched when an error is returned.
Status ListStyleNames(const std::string& ansiStyleRoot, std::vector<std::string>* ansiNames,
                      std::vector<std::string>* unheldNames) {
  if (ansiStyleRoot.empty()) return Status::NotFound("(no style folder is set)");
  std::string native = WithTrailingSeparator(platform::AnsiToUtf8(ansiStyleRoot));
  uint64_t device = 0, inode = 0;
  if (!IdentifyFolder(native, &device, &inode)) return Status::NotFound(native);
  std::vector<FolderEntry> entries;
  int error = 0;
  if (!ReadSorted(FolderReader(), native, &entries, &error)) {
    return Status::IoError("read the style folder", native, error);
  }
  std::vector<std::string> names, unheld;
  for (const FolderEntry& e : entries) {
    // Only dot names are left out here, not all of IsClutter: a folder called "__MACOSX" would be
    // listed as a style.
    if (!e.isFolder || e.name.front() == '.') continue;
    std::optional<std::string> ansi = NativeToAnsi(Utf8Path(e.name));
    if (!ansi) {
      if (unheldNames != nullptr) {
        unheld.push_back(e.name);
      } else {
        Warn(native + e.name, "the style's name cannot be given in the ANSI code page");
      }
      continue;
    }
    names.push_back(std::move(*ansi));
  }
  *ansiNames = std::move(names);
  if (unheldNames != nullptr) *unheldNames = std::move(unheld);
  return Status::Ok();
}

Status FolderSpecPath(const LmFolderSpec& folderRecord, std::string* ansiPath) {
  const char* text = reinterpret_cast<const char*>(folderRecord.path + 1);
  // The length byte at path[0] is not consulted; the NUL alone ends the text. strnlen returns its
  // bound when it finds none, so with 255 path bytes a result of 255 means unterminated and 254 is
  // the longest path accepted.
  size_t length = ::strnlen(text, sizeof folderRecord.path - 1);
  if (length == sizeof folderRecord.path - 1) {
    return Status::InvalidArgument("the folder record's path has no end");
  }
  ansiPath->assign(text, length);
  return Status::Ok();
}

Status MakeFolderSpec(const std::string& ansiPath, LmFolderSpec* folderRecord) {
  // Two bytes are set aside, one for the length in front and one for the NUL behind. The check
  // precedes the first write, so a refused path leaves the record as it was.
  constexpr size_t kLimit = sizeof folderRecord->path - 2;
  if (ansiPath.size() > kLimit) return Status::PathTooLong(ansiPath, kLimit);
  std::memset(folderRecord, 0, sizeof *folderRecord);
  folderRecord->path[0] = static_cast<unsigned char>(ansiPath.size() & 0xFF);
  std::memcpy(folderRecord->path + 1, ansiPath.data(), ansiPath.size());
  folderRecord->path[1 + ansiPath.size()] = '\0';
  return Status::Ok();
}

}  // namespace host
