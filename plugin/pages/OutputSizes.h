// The pixel sizes of each gallery image's outputs, and the folders of the larger copies that
// high-density screens draw from. The build fills a table of them for the photos of a gallery;
// the template generator reads it for the size and "srcset" tokens. Plain values.
#ifndef VITRINE_PLUGIN_PAGES_OUTPUTSIZES_H
#define VITRINE_PLUGIN_PAGES_OUTPUTSIZES_H

#include <cstdint>
#include <map>
#include <string>

// The folders of the copies, beside "images" and "thumbnails": the image at up to twice its
// size, the thumbnail at up to twice and three times. A copy is never larger than its photo.
inline constexpr const char* kImageCopiesFolder = "images-2x";
inline constexpr const char* kThumbnailCopiesFolder = "thumbnails-2x";
inline constexpr const char* kThumbnailLargeCopiesFolder = "thumbnails-3x";

struct PixelSize {
  int32_t width = 0;  // 0: unknown, or no such output
  int32_t height = 0;
  bool IsKnown() const { return width > 0 && height > 0; }
  bool operator==(const PixelSize&) const = default;
};

struct OutputSizes {
  PixelSize image;
  PixelSize imageCopy;  // the twice-size copy; unknown when there is none
  PixelSize thumbnail;
  PixelSize thumbnailCopies[2];  // twice and three times; unknown when there is none
};

// By image name, as the build named the outputs. A name seen twice keeps the sizes of the file
// whose outputs were written last, which are the ones the gallery shows.
using OutputSizeTable = std::map<std::string, OutputSizes>;

// What the chosen style's templates ask for beyond the pages of the Parts' tokens.
struct StyleTokenUse {
  bool sizes = false;            // a width or height token
  bool imageSrcset = false;      // "%IMAGESRCSET%": the image's copies are exported
  bool thumbnailSrcset = false;  // "%THUMBNAILSRCSET%": the thumbnail's copies are exported
  bool Any() const { return sizes || imageSrcset || thumbnailSrcset; }
};

#endif  // VITRINE_PLUGIN_PAGES_OUTPUTSIZES_H
