// A document of the Windows test host's image engine: an image file decoded whole with
// stb_image (JPEG, PNG, BMP, GIF) into 8-bit pixels, one to four channels, with the metadata the
// module asks for. Simpler than the Linux host's documents, and enough for every exchange of a
// gallery build: no colour management, no EXIF orientation, no captions, no load-time shrink
// (every file is decoded at full size), 16-bit PNGs are read at 8 bits, multiples of 90 degrees
// the only rotations.
//
// Paths and texts are UTF-8. Not thread-safe.
#ifndef VITRINE_HOST_IMAGE_STB_STBDOCUMENT_H
#define VITRINE_HOST_IMAGE_STB_STBDOCUMENT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Status.h"

namespace host::image {

class StbDocument {
 public:
  // Decodes the file at path. Fails with kLmErrFileNotFound (nothing there), kLmErrNotImage (no
  // image stb_image reads, or damaged) and kLmErrImageTooLarge (more than pixelLimit pixels).
  static Status Open(const std::string& path, uint64_t pixelLimit,
                     std::unique_ptr<StbDocument>* out);

  std::unique_ptr<StbDocument> Duplicate(std::string title) const;

  const std::string& title() const { return title_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Bits per channel as the file holds them (16 for a 16-bit PNG); the pixels are 8-bit.
  int depth() const { return depth_; }
  bool isGrayscale() const { return channels_ <= 2; }
  bool hasAlpha() const { return channels_ == 2 || channels_ == 4; }

  // The pixels are 8-bit already; only the reported depth changes.
  void ConvertToEightBits() { depth_ = 8; }
  void ConvertToRGB(bool flatten);
  void ConvertToGrayscale();
  // Flattens transparency onto white.
  void Flatten();
  // Resizes to width x height, each rounded to the nearest whole pixel (at least 1), with the
  // Catmull-Rom cubic in linear light. kLmErrParam for sizes that are not positive and finite,
  // kLmErrImageTooLarge over the pixel limit.
  Status Resize(double width, double height);
  // Clockwise by a multiple of 90 degrees; other angles fail with kLmErrNotHandled.
  Status Rotate(double degrees);
  // Writes a baseline JPEG at path with the host's quality 0-12, flattened onto white, replacing
  // the file whole. kLmErrFileNotFound when the folder does not exist, kLmErrIO when it cannot
  // be written.
  Status SaveJpeg(const std::string& path, int quality) const;

 private:
  StbDocument() = default;

  std::string title_;
  uint64_t pixelLimit_ = 0;
  int width_ = 0;
  int height_ = 0;
  int channels_ = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  int depth_ = 8;
  std::vector<uint8_t> pixels_;  // rows top to bottom, channels interleaved
};

}  // namespace host::image

#endif  // VITRINE_HOST_IMAGE_STB_STBDOCUMENT_H
