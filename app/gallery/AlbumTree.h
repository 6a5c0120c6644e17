// The albums of an album build: the folders under a source that hold photos or albums, each to
// become a gallery at the same place under the destination, and what one album's gallery shows
// of another (its cover, its counts) once that album is built. Paths are native.
#ifndef VITRINE_APP_GALLERY_ALBUM_TREE_H
#define VITRINE_APP_GALLERY_ALBUM_TREE_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct Album {
  std::filesystem::path relative;   // below the source and the destination; empty for the top
  std::string name;                 // the folder's name (UTF-8); the top's is the source's
  std::vector<std::string> photos;  // the files directly in it the host lists (UTF-8 names)
  std::vector<size_t> albums;       // the albums directly in it, in the order pages list them
  size_t parent = 0;                // the album that holds it (the top holds itself)
};

struct AlbumTree {
  // The top first; every album after the one that holds it.
  std::vector<Album> albums;
  // The folders that cannot be albums, each with the reason, for the user.
  std::vector<std::string> skipped;
};

// The albums under source, whose galleries go under destination. A folder is an album when it
// holds a file or an album; hidden folders (".name"), symbolic links and what the host leaves
// out of a folder's files (host::IsClutter) are left out, and so is a folder whose name the
// destination cannot take as a folder of a gallery: one of the gallery's own folders ("images",
// "pages", "thumbnails", in any letter case), a name the ANSI code page cannot hold, or a path
// the module's folder records cannot hold.
AlbumTree ScanAlbums(const std::filesystem::path& source, const std::filesystem::path& destination);

// The albums of tree that hold album i, from the top down (empty for the top).
std::vector<size_t> AlbumTrail(const AlbumTree& tree, size_t i);

// What the pages of another album show of a built album.
struct AlbumFace {
  int photos = 0;     // the photos its gallery shows
  std::string cover;  // its cover relative to its folder, '/' between names (ANSI); "" for none
};

// The face of an album whose gallery is at gallery and whose photos are photos (UTF-8 file
// names): the photos that have a thumbnail there, and the thumbnail of the first one named
// "cover" or "folder" (in any letter case), else of the first in the gallery's order.
AlbumFace FaceOfGallery(const std::filesystem::path& gallery,
                        const std::vector<std::string>& photos);

}  // namespace app

#endif  // VITRINE_APP_GALLERY_ALBUM_TREE_H
