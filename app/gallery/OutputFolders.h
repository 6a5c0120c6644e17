// The folders of a gallery that its builds write into, beside its top-level pages: one list,
// so that every check, snapshot and sweep covers the same ones. The copy folders hold the
// larger copies of images and thumbnails that a style asking for "srcset" lists gets; they are
// the module's names (plugin/pages/OutputSizes.h), which the command cannot include.
#ifndef VITRINE_APP_GALLERY_OUTPUT_FOLDERS_H
#define VITRINE_APP_GALLERY_OUTPUT_FOLDERS_H

#include <string_view>

namespace app {

// The folders of JPEG outputs, each named "NAME.jpg" after its photo.
inline constexpr const char* kImageFolders[] = {"images", "thumbnails", "images-2x",
                                                "thumbnails-2x", "thumbnails-3x"};
// Those of them that hold only the copies, which a build makes only for a style that asks.
inline constexpr const char* kCopyFolders[] = {"images-2x", "thumbnails-2x", "thumbnails-3x"};
// Every folder a build writes into.
inline constexpr const char* kOutputFolders[] = {"images",    "pages",         "thumbnails",
                                                 "images-2x", "thumbnails-2x", "thumbnails-3x"};

inline bool IsImageFolder(std::string_view name) {
  for (const char* folder : kImageFolders) {
    if (name == folder) return true;
  }
  return false;
}

inline bool IsOutputFolder(std::string_view name) {
  for (const char* folder : kOutputFolders) {
    if (name == folder) return true;
  }
  return false;
}

}  // namespace app

#endif  // VITRINE_APP_GALLERY_OUTPUT_FOLDERS_H
