// Sample photos for `vitrine demo`: painted landscapes of several moods and shapes, made with
// the image library, covering what a gallery must cope with: landscape and portrait frames, a
// portrait stored sideways with an orientation tag, a greyscale picture, a PNG with
// transparency, a photo with an embedded caption, and a file name with spaces, punctuation and
// Chinese characters.
#ifndef VITRINE_APP_DEMO_PHOTOS_H
#define VITRINE_APP_DEMO_PHOTOS_H

#include <filesystem>
#include <string>
#include <vector>

#include "base/Status.h"

namespace app {

struct DemoPhoto {
  std::string fileName;  // UTF-8
  int width = 0;         // as shown, after the orientation tag
  int height = 0;
  std::string caption;  // the embedded caption (UTF-8), empty for none
};

// The photos MakeDemoPhotos writes.
const std::vector<DemoPhoto>& DemoPhotoList();

// Writes every photo of DemoPhotoList into folder (made with its parents when missing). A photo
// already there is kept, so a second demo finds its gallery up to date. On failure, a status
// naming the folder or the photo. REQUIRES: the image library is started (VIPS_INIT).
host::Status MakeDemoPhotos(const std::filesystem::path& folder);

}  // namespace app

#endif  // VITRINE_APP_DEMO_PHOTOS_H
