/*
 * Turns a source folder into a flat list of albums linked by index, and reads the photo count and
 * cover of a built gallery from its thumbnails. Scan appends an album, then calls itself for the
 * folders in it, so an album comes before those below it, and one that proves empty can be cut off
 * the end of the list. AlbumTrail climbs the parent links to index 0, the top.
 */
#include "gallery/AlbumTree.h"

#include <algorithm>
#include <set>

#include "base/Status.h"
#include "files/FileList.h"
#include "gallery/FolderWalk.h"
#include "gallery/Folders.h"
#include "platform/Platform.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay as they are.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsGalleryFolderName(const std::string& name) {
  const std::string lower = Lower(name);
  return lower == "images" || lower == "pages" || lower == "thumbnails";
}

// The module's order of names: its locale-aware compare of the ANSI texts.
bool ComesBefore(const std::string& a, const std::string& b) {
  return platform::CompareText(platform::Utf8ToAnsi(a).c_str(), platform::Utf8ToAnsi(b).c_str()) <
         0;
}

// Adds the album at folder (relative below the source) and those under it to tree; false when
// it holds neither a file nor an album, and is then left out.
bool Scan(const fs::path& source, const fs::path& destination, const fs::path& relative,
          size_t parent, AlbumTree* tree) {
  // The album is reached by index, as the calls below grow the vector and could leave a reference
  // dangling.
  const size_t index = tree->albums.size();
  tree->albums.push_back({});
  tree->albums[index].relative = relative;
  tree->albums[index].parent = parent;
  std::vector<std::string> photos;
  std::vector<std::string> folders;
  // The visitor answers false throughout, so the walk stays in this one folder; Scan itself does
  // the descending.
  WalkFolder(source / relative, [&](const std::string& name, const struct stat& info) {
    // What the host leaves out of a folder's files is no photo of the album either.
    if (host::IsClutter(name)) return false;
    if (S_ISREG(info.st_mode)) photos.push_back(name);
    if (S_ISDIR(info.st_mode)) folders.push_back(name);
    return false;
  });
  std::sort(photos.begin(), photos.end(), ComesBefore);
  std::sort(folders.begin(), folders.end(), ComesBefore);
  tree->albums[index].photos = std::move(photos);

  std::vector<size_t> albums;
  for (const std::string& name : folders) {
    const fs::path below = relative / name;
    std::string reason;
    bool held = true;
    platform::Utf8ToAnsi(name, &held);
    std::string ansi;
    if (IsGalleryFolderName(name)) {
      reason = "its name is that of a gallery's own folder";
    } else if (!held) {
      reason = "code page " + std::to_string(platform::AnsiCodePage()) + " cannot hold its name";
    } else if (!FolderForModule(destination / below, "album", &ansi).IsOk() ||
               !FolderForModule(source / below, "album", &ansi).IsOk()) {
      reason = "its path is too long for the module";
    }
    if (!reason.empty()) {
      tree->skipped.push_back((source / below).string() + ": " + reason +
                              "; rename the folder to make it an album");
      continue;
    }
    // Scan puts the child at the present end of the list, and cuts the list back to here when it
    // returns false. With the top at 0 and a kept folder without subfolders at 1, an empty second
    // folder takes 2 and gives it back to the third.
    const size_t child = tree->albums.size();
    if (Scan(source, destination, below, index, tree)) {
      tree->albums[child].name = name;
      albums.push_back(child);
    }
  }
  Album& album = tree->albums[index];
  album.albums = std::move(albums);
  // The top stays even when empty, since ScanAlbums writes to albums[0].
  if (index != 0 && album.photos.empty() && album.albums.empty()) {
    tree->albums.resize(index);
    return false;
  }
  return true;
}

}  // namespace

AlbumTree ScanAlbums(const fs::path& source, const fs::path& destination) {
  AlbumTree tree;
  Scan(source, destination, fs::path(), 0, &tree);
  tree.albums[0].name = source.filename().string();
  return tree;
}

std::vector<size_t> AlbumTrail(const AlbumTree& tree, size_t i) {
  std::vector<size_t> trail;
  // If the parent of 5 is 2 and that of 2 is 0, album 5 gives 0, 2.
  while (i != 0) {
    i = tree.albums[i].parent;
    trail.insert(trail.begin(), i);
  }
  return trail;
}

AlbumFace FaceOfGallery(const fs::path& gallery, const std::vector<std::string>& photos) {
  AlbumFace face;
  std::set<std::string> seen;
  std::string first, named;
  for (const std::string& photo : photos) {
    const std::string stem = fs::path(photo).stem().string();
    std::error_code ec;
    // a.jpg and a.png share thumbnails/a.jpg, so the second of them is not counted.
    if (!seen.insert(stem).second ||
        !fs::is_regular_file(gallery / "thumbnails" / (stem + ".jpg"), ec)) {
      continue;
    }
    ++face.photos;
    const std::string lower = Lower(stem);
    if (named.empty() && (lower == "cover" || lower == "folder")) named = stem;
    // Keeps the least name seen so far, so photos need not come sorted.
    if (first.empty() || ComesBefore(stem, first)) first = stem;
  }
  const std::string& cover = named.empty() ? first : named;
  if (!cover.empty()) face.cover = platform::Utf8ToAnsi("thumbnails/" + cover + ".jpg");
  return face;
}

}  // namespace app
