#include "image/stb/StbDocument.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/FileContents.h"
#include "base/Utf8Path.h"
#include "image/JpegQuality.h"

namespace host::image {
namespace {

uint8_t OnWhite(uint8_t value, uint8_t alpha) {
  return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Rec. 601 luma, as a photo's grey copy is expected to look.
uint8_t Luma(const uint8_t* rgb) {
  return uint8_t((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::string*>(context);
  bytes->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

Status StbDocument::Open(const std::string& path, uint64_t pixelLimit,
                         std::unique_ptr<StbDocument>* out) {
  const std::filesystem::path file = Utf8Path(path);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return Status::NotFound(path);
  std::vector<uint8_t> bytes;
  if (Status read = ReadWholeFile(file, &bytes); !read.IsOk()) return read;
  if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
    return Status::Error(kLmErrImageTooLarge, path + ": the file is too large");
  }
  const int size = int(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
    return Status::Error(kLmErrNotImage, path + ": no image the host can read (" +
                                             std::string(stbi_failure_reason()) + ")");
  }
  if (uint64_t(width) * uint64_t(height) > pixelLimit) {
    return Status::Error(kLmErrImageTooLarge, path + ": the image is larger than " +
                                                  std::to_string(pixelLimit) + " pixels");
  }
  std::unique_ptr<StbDocument> document(new StbDocument);
  document->depth_ = stbi_is_16_bit_from_memory(bytes.data(), size) ? 16 : 8;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, channels);
  if (pixels == nullptr) {
    return Status::Error(kLmErrNotImage, path + ": the image is damaged (" +
                                             std::string(stbi_failure_reason()) + ")");
  }
  document->pixels_.assign(pixels, pixels + size_t(width) * size_t(height) * size_t(channels));
  stbi_image_free(pixels);
  document->title_ = PathUtf8(file.filename());
  document->pixelLimit_ = pixelLimit;
  document->width_ = width;
  document->height_ = height;
  document->channels_ = channels;
  *out = std::move(document);
  return Status::Ok();
}

std::unique_ptr<StbDocument> StbDocument::Duplicate(std::string title) const {
  std::unique_ptr<StbDocument> copy(new StbDocument(*this));
  copy->title_ = std::move(title);
  return copy;
}

void StbDocument::Flatten() {
  if (!hasAlpha()) return;
  const int colours = channels_ - 1;
  std::vector<uint8_t> flat;
  flat.reserve(pixels_.size() / size_t(channels_) * size_t(colours));
  for (size_t at = 0; at < pixels_.size(); at += size_t(channels_)) {
    const uint8_t alpha = pixels_[at + size_t(colours)];
    for (int c = 0; c < colours; ++c) flat.push_back(OnWhite(pixels_[at + size_t(c)], alpha));
  }
  pixels_ = std::move(flat);
  channels_ = colours;
}

void StbDocument::ConvertToRGB(bool flatten) {
  if (flatten) Flatten();
  if (!isGrayscale()) return;
  const int to = hasAlpha() ? 4 : 3;
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels_.size() / size_t(channels_) * size_t(to));
  for (size_t at = 0; at < pixels_.size(); at += size_t(channels_)) {
    rgb.insert(rgb.end(), 3, pixels_[at]);
    if (to == 4) rgb.push_back(pixels_[at + 1]);
  }
  pixels_ = std::move(rgb);
  channels_ = to;
}

void StbDocument::ConvertToGrayscale() {
  if (isGrayscale()) return;
  const int to = hasAlpha() ? 2 : 1;
  std::vector<uint8_t> grey;
  grey.reserve(pixels_.size() / size_t(channels_) * size_t(to));
  for (size_t at = 0; at < pixels_.size(); at += size_t(channels_)) {
    grey.push_back(Luma(&pixels_[at]));
    if (to == 2) grey.push_back(pixels_[at + 3]);
  }
  pixels_ = std::move(grey);
  channels_ = to;
}

Status StbDocument::Resize(double width, double height) {
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
    return Status::InvalidArgument("resize: the size is not positive");
  }
  const double toWidth = std::max(1.0, std::round(width));
  const double toHeight = std::max(1.0, std::round(height));
  if (toWidth * toHeight > double(pixelLimit_)) {
    return Status::Error(kLmErrImageTooLarge, "resize: " + title_ + " would be larger than " +
                                                  std::to_string(pixelLimit_) + " pixels");
  }
  const int w = int(toWidth), h = int(toHeight);
  std::vector<uint8_t> resized(size_t(w) * size_t(h) * size_t(channels_));
  const int alpha = hasAlpha() ? channels_ - 1 : STBIR_ALPHA_CHANNEL_NONE;
  if (!stbir_resize_uint8_generic(pixels_.data(), width_, height_, 0, resized.data(), w, h, 0,
                                  channels_, alpha, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM,
                                  STBIR_COLORSPACE_SRGB, nullptr)) {
    return Status::Error(kLmErrOutOfMemory, "resize: out of memory");
  }
  pixels_ = std::move(resized);
  width_ = w;
  height_ = h;
  return Status::Ok();
}

Status StbDocument::Rotate(double degrees) {
  const double turns = degrees / 90;
  if (!std::isfinite(turns) || turns != std::floor(turns)) {
    return Status::Error(kLmErrNotHandled,
                         "rotate: the host rotates by multiples of 90 degrees only");
  }
  const int quarter = int(std::fmod(std::fmod(turns, 4) + 4, 4));
  for (int q = 0; q < quarter; ++q) {
    // One quarter clockwise: the new row y is the old column y read from the bottom up.
    std::vector<uint8_t> turned(pixels_.size());
    const size_t n = size_t(channels_);
    for (int y = 0; y < width_; ++y) {
      for (int x = 0; x < height_; ++x) {
        const size_t from = (size_t(height_ - 1 - x) * size_t(width_) + size_t(y)) * n;
        const size_t to = (size_t(y) * size_t(height_) + size_t(x)) * n;
        for (size_t c = 0; c < n; ++c) turned[to + c] = pixels_[from + c];
      }
    }
    pixels_ = std::move(turned);
    std::swap(width_, height_);
  }
  return Status::Ok();
}

Status StbDocument::SaveJpeg(const std::string& path, int quality) const {
  const std::filesystem::path file = Utf8Path(path);
  std::error_code error;
  if (!std::filesystem::is_directory(file.parent_path(), error)) {
    return Status::NotFound(PathUtf8(file.parent_path()));
  }
  StbDocument flat(*this);
  flat.Flatten();
  std::string bytes;
  if (!stbi_write_jpg_to_func(AppendBytes, &bytes, flat.width_, flat.height_, flat.channels_,
                              flat.pixels_.data(), LibjpegQuality(quality))) {
    return Status::Error(kLmErrIO, "could not encode " + path);
  }
  return WriteFileAtomically(file, bytes);
}

}  // namespace host::image
