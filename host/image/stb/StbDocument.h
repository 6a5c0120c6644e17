// A document of the Windows test host's image engine: an image file decoded whole with
// stb_image (JPEG, PNG, BMP, GIF) into 8-bit pixels, one to four channels, turned upright by
// its EXIF orientation as the host's documents are. Simpler than those, and enough for every
// exchange of a gallery build: no colour management, no captions, no load-time shrink (every
// file is decoded at full size), 16-bit PNGs are read at 8 bits, multiples of 90 degrees the
// only rotations, and TIFF, WebP and the other formats only libvips reads are refused with the
// host's message for a file it cannot read, naming the format.
//
// Paths and texts are UTF-8. Not thread-safe.
#ifndef VITRINE_HOST_IMAGE_STB_STBDOCUMENT_H
#define VITRINE_HOST_IMAGE_STB_STBDOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"
#include "image/ImageDocument.h"

namespace host::image {

// The EXIF orientation (1-8) that a JPEG file's APP1 segment gives; 1 when it has none, or when
// what it has is damaged or out of range.
int JpegExifOrientation(const uint8_t* bytes, size_t size);

class StbDocument : public ImageDocument {
 public:
  // Decodes the file at path. Fails with kLmErrFileNotFound (nothing there), kLmErrNotImage (no
  // image stb_image reads, a format it does not read, or damaged) and kLmErrImageTooLarge (more
  // than pixelLimit pixels), in the words of the host's documents (ImageDocument.h).
  static Status Open(const std::string& path, uint64_t pixelLimit,
                     std::unique_ptr<StbDocument>* out);

  std::unique_ptr<StbDocument> Duplicate(std::string title) const;

  const std::string& title() const override { return title_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  ColorMode mode() const override {
    return channels_ <= 2 ? ColorMode::kGrayscale : ColorMode::kRGB;
  }
  // Bits per channel as the file holds them (16 for a 16-bit PNG); the pixels are 8-bit.
  int depth() const override { return depth_; }
  bool hasAlpha() const override { return channels_ == 2 || channels_ == 4; }
  // No captions are read.
  const std::optional<std::string>& Caption() const override { return caption_; }

  // The pixels are 8-bit already; only the reported depth changes.
  Status ConvertToEightBits() override;
  Status ConvertToRGB(bool flatten) override;
  Status ConvertToGrayscale() override;
  Status Flatten() override;
  // With the Catmull-Rom cubic in linear light.
  Status Resize(double width, double height) override;
  // Multiples of 90 degrees; other angles fail with kLmErrNotHandled.
  Status Rotate(double degrees) override;
  Status SaveJpeg(const std::string& path, int quality) override;

 private:
  StbDocument() = default;
  StbDocument(const StbDocument&) = default;
  std::unique_ptr<ImageDocument> DuplicateDocument(std::string title) const override {
    return Duplicate(std::move(title));
  }

  bool isGrayscale() const { return channels_ <= 2; }
  void FlattenOntoWhite();
  void TurnClockwise(int quarters);
  void Mirror();  // left to right
  // Turns the pixels as EXIF orientation (2-8) asks, so that they stand upright.
  void MakeUpright(int orientation);

  std::string title_;
  std::optional<std::string> caption_;
  uint64_t pixelLimit_ = 0;
  int width_ = 0;
  int height_ = 0;
  int channels_ = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  int depth_ = 8;
  std::vector<uint8_t> pixels_;  // rows top to bottom, channels interleaved
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_STB_STBDOCUMENT_H
