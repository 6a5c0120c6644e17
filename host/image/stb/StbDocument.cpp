/*
 * Reads an image file into one interleaved 8-bit pixel buffer, edits that buffer and writes it out
 * as JPEG. Open turns down unsuitable files before decoding them and then applies the EXIF
 * orientation, so the later operations work on upright pixels. The edits share pixels_, width_,
 * height_ and channels_, which have to agree: pixels_ holds width times height times channels
 * bytes. Edits that change the layout build a new buffer first and move it in when it is complete.
 */
#include "image/stb/StbDocument.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/FileContents.h"
#include "base/Utf8Path.h"
#include "image/JpegQuality.h"

namespace host::image {
namespace {

// Blends a straight-alpha value over white, and the 127 rounds to nearest. Value 100 at alpha 128
// gives (12800 + 32385 + 127) / 255 = 177; alpha 0 gives 255 and alpha 255 gives the value back.
uint8_t OnWhite(uint8_t value, uint8_t alpha) {
  return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Rec. 601 luma, as a photo's grey copy is expected to look.
uint8_t Luma(const uint8_t* rgb) {
  // The weights add up to 1000, so white stays 255, and the 500 rounds to nearest: pure red gives
  // (76245 + 500) / 1000 = 76.
  return uint8_t((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
}

// The stb writer calls this repeatedly with pieces of the output, so it has to append; context is
// the string that SaveJpeg passes in.
void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::string*>(context);
  bytes->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

// Walks the JPEG segments to the Exif one, then the first directory of the TIFF block inside it.
// Each offset and length comes from the file, so each is checked against the enclosing size before
// it is used.
int JpegExifOrientation(const uint8_t* bytes, size_t size) {
  auto read16 = [](const uint8_t* at, bool big) {
    return big ? unsigned(at[0] << 8 | at[1]) : unsigned(at[1] << 8 | at[0]);
  };
  auto read32 = [](const uint8_t* at, bool big) {
    return big ? uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]
               : uint32_t(at[3]) << 24 | uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 | at[0];
  };
  if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 1;
  size_t at = 2;
  // The segments before the image data; the orientation is in the first APP1 named "Exif".
  while (at + 4 <= size && bytes[at] == 0xFF) {
    const uint8_t marker = bytes[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;  // the scan begins, or the image ends
    // JPEG segment lengths are big-endian whatever byte order the TIFF block inside declares. The
    // length counts its own two bytes, so less than 2 is damage.
    const size_t length = read16(bytes + at + 2, true);
    if (length < 2 || at + 2 + length > size) break;
    const uint8_t* segment = bytes + at + 4;
    const size_t segmentSize = length - 2;
    // 14 bytes are the 6 of the Exif name and the 8 of the TIFF header, which makes the reads up
    // to tiff + 7 below stay inside the segment.
    if (marker == 0xE1 && segmentSize >= 14 && std::memcmp(segment, "Exif\0\0", 6) == 0) {
      const uint8_t* tiff = segment + 6;
      const size_t tiffSize = segmentSize - 6;
      const bool big = tiff[0] == 'M' && tiff[1] == 'M';
      if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
      if (read16(tiff + 2, big) != 42) return 1;
      const uint32_t directory = read32(tiff + 4, big);
      // Directory offsets count from the start of the TIFF header. Comparing by subtraction keeps
      // a huge offset from wrapping around where size_t has 32 bits.
      if (directory > tiffSize || tiffSize - directory < 2) return 1;
      const unsigned entries = read16(tiff + directory, big);
      for (unsigned i = 0; i < entries; ++i) {
        // A directory is a two-byte count followed by 12-byte entries: tag, type, count and value
        // at offsets 0, 2, 4 and 8. With the directory at 8, entry 1 starts at 8 + 2 + 12 = 22.
        const size_t entry = size_t(directory) + 2 + size_t(i) * 12;
        if (entry + 12 > tiffSize) return 1;
        // Tag 0x0112, one SHORT.
        if (read16(tiff + entry, big) == 0x0112 && read16(tiff + entry + 2, big) == 3) {
          // A SHORT lies in the first two bytes of the four-byte value field, in either byte
          // order, so it is read as 16 bits and not as 32.
          const unsigned orientation = read16(tiff + entry + 8, big);
          return orientation >= 1 && orientation <= 8 ? int(orientation) : 1;
        }
      }
      return 1;
    }
    // The two marker bytes are not part of length: a segment of length 16 moves at on by 18.
    at += 2 + length;
  }
  return 1;
}

namespace {

// The formats the host's libvips documents read and stb does not, by their signatures.
const char* FormatOnlyTheHostReads(const std::vector<uint8_t>& bytes) {
  // The length is passed in because the TIFF signatures contain a zero byte, at which strlen would
  // stop.
  auto starts = [&](size_t at, const char* text, size_t length) {
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, text, length) == 0;
  };
  if (starts(0, "II*\0", 4) || starts(0, "MM\0*", 4)) return "TIFF";
  // RIFF also heads other kinds of file, so the name at offset 8 has to match too.
  if (starts(0, "RIFF", 4) && starts(8, "WEBP", 4)) return "WebP";
  if (starts(4, "ftyp", 4)) return "HEIF";
  return nullptr;
}

}  // namespace

// The checks run from cheap to costly, and *out is set only once the document is complete, so a
// failure leaves the caller's pointer as it was.
Status StbDocument::Open(const std::string& path, uint64_t pixelLimit,
                         std::unique_ptr<StbDocument>* out) {
  const std::filesystem::path file = Utf8Path(path);
  const std::string name = PathUtf8(file.filename());
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return Status::IoError("open", name, ENOENT);
  if (std::filesystem::is_directory(status)) {
    return FolderIsNoImage(name);
  }
  std::vector<uint8_t> bytes;
  if (Status read = ReadWholeFile(file, &bytes); !read.IsOk()) return read;
  // stb takes the length as an int, so this has to come before the cast below.
  if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
    return UnreadableImage(name, "the file is larger than 2 GB");
  }
  if (const char* format = FormatOnlyTheHostReads(bytes)) {
    return UnreadableImage(name, std::string("the Windows test host reads no ") + format +
                                     " files; save the photo as JPEG or PNG");
  }
  const int size = int(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
    return UnreadableImage(name, stbi_failure_reason());
  }
  // The size comes from the header alone, so an oversized image is refused before memory for its
  // pixels is allocated. The product is taken in 64 bits because two ints can overflow one.
  if (uint64_t(width) * uint64_t(height) > pixelLimit) {
    return TooManyPixels(name, width, height, pixelLimit);
  }
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<StbDocument> document(new StbDocument);
  document->depth_ = stbi_is_16_bit_from_memory(bytes.data(), size) ? 16 : 8;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, channels);
  if (pixels == nullptr) return DamagedImage(name, stbi_failure_reason());
  document->pixels_.assign(pixels, pixels + size_t(width) * size_t(height) * size_t(channels));
  stbi_image_free(pixels);
  document->title_ = name;
  document->pixelLimit_ = pixelLimit;
  document->width_ = width;
  document->height_ = height;
  document->channels_ = channels;
  // Comes after the size and channels are set, because turning reads them and a quarter turn swaps
  // width_ and height_. Bytes that are not a JPEG give orientation 1, which changes nothing.
  document->MakeUpright(JpegExifOrientation(bytes.data(), bytes.size()));
  *out = std::move(document);
  return Status::Ok();
}

// Copies the pixels too, so edits to either document leave the other alone; the copy keeps the
// pixel limit and the reported depth.
std::unique_ptr<StbDocument> StbDocument::Duplicate(std::string title) const {
  std::unique_ptr<StbDocument> copy(new StbDocument(*this));
  copy->title_ = std::move(title);
  return copy;
}

Status StbDocument::ConvertToEightBits() {
  depth_ = 8;
  return Status::Ok();
}

Status StbDocument::Flatten() {
  FlattenOntoWhite();
  return Status::Ok();
}

// Alpha is the last channel of a pixel, so the colours are the channels_ - 1 before it. Grey with
// alpha becomes grey, RGBA becomes RGB, and an image without alpha is left alone.
void StbDocument::FlattenOntoWhite() {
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

Status StbDocument::ConvertToRGB(bool flatten) {
  // Flattening first means the alpha is already gone when the new channel count is chosen. Without
  // it, grey with alpha becomes RGBA.
  if (flatten) FlattenOntoWhite();
  if (!isGrayscale()) return Status::Ok();
  const int to = hasAlpha() ? 4 : 3;
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels_.size() / size_t(channels_) * size_t(to));
  for (size_t at = 0; at < pixels_.size(); at += size_t(channels_)) {
    rgb.insert(rgb.end(), 3, pixels_[at]);
    if (to == 4) rgb.push_back(pixels_[at + 1]);
  }
  pixels_ = std::move(rgb);
  channels_ = to;
  return Status::Ok();
}

// Alpha is kept, as the second channel; a caller that wants it gone flattens as well.
Status StbDocument::ConvertToGrayscale() {
  if (isGrayscale()) return Status::Ok();
  const int to = hasAlpha() ? 2 : 1;
  std::vector<uint8_t> grey;
  grey.reserve(pixels_.size() / size_t(channels_) * size_t(to));
  for (size_t at = 0; at < pixels_.size(); at += size_t(channels_)) {
    grey.push_back(Luma(&pixels_[at]));
    if (to == 2) grey.push_back(pixels_[at + 3]);
  }
  pixels_ = std::move(grey);
  channels_ = to;
  return Status::Ok();
}

Status StbDocument::Resize(double width, double height) {
  // Written as !(width > 0) so that NaN is refused along with zero and negative sizes.
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
    return Status::InvalidArgument("resize: the size is not positive");
  }
  // A side that rounds to zero becomes one pixel: 0.3 gives 1.
  const double toWidth = std::max(1.0, std::round(width));
  const double toHeight = std::max(1.0, std::round(height));
  // Compared as doubles before the casts to int, so a request for 1000000 by 1000000 is refused
  // here and does not overflow.
  if (toWidth * toHeight > double(pixelLimit_)) {
    return Status::Error(kLmErrImageTooLarge, "resize: " + title_ + " would be larger than " +
                                                  std::to_string(pixelLimit_) + " pixels");
  }
  const int w = int(toWidth), h = int(toHeight);
  std::vector<uint8_t> resized(size_t(w) * size_t(h) * size_t(channels_));
  // Naming the alpha channel makes stb weight colours by their alpha, so the hidden colours of
  // transparent pixels do not bleed into the edges.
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
  // The inner fmod brings the turns within -4 to 4, and adding 4 makes negative ones positive: -90
  // degrees is -1, then 3 quarters clockwise; 450 is 5, then 1.
  TurnClockwise(int(std::fmod(std::fmod(turns, 4) + 4, 4)));
  return Status::Ok();
}

void StbDocument::TurnClockwise(int quarters) {
  for (int q = 0; q < quarters; ++q) {
    // One quarter clockwise: the new row y is the old column y read from the bottom up.
    std::vector<uint8_t> turned(pixels_.size());
    const size_t n = size_t(channels_);
    for (int y = 0; y < width_; ++y) {
      for (int x = 0; x < height_; ++x) {
        // With rows a b c and d e f, the new first row is d a: its x = 0 reads old row 1, column
        // 0.
        const size_t from = (size_t(height_ - 1 - x) * size_t(width_) + size_t(y)) * n;
        const size_t to = (size_t(y) * size_t(height_) + size_t(x)) * n;
        for (size_t c = 0; c < n; ++c) turned[to + c] = pixels_[from + c];
      }
    }
    pixels_ = std::move(turned);
    std::swap(width_, height_);
  }
}

void StbDocument::Mirror() {
  const size_t n = size_t(channels_);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = pixels_.data() + size_t(y) * size_t(width_) * n;
    // Stops at the middle, since going on would swap the pixels back. In a row of 5, columns 0 and
    // 1 trade with 4 and 3, and column 2 stays.
    for (int x = 0; x < width_ / 2; ++x) {
      std::swap_ranges(row + size_t(x) * n, row + size_t(x + 1) * n,
                       row + size_t(width_ - 1 - x) * n);
    }
  }
}

void StbDocument::MakeUpright(int orientation) {
  // 2, 4, 5 and 7 are mirrored: mirroring first leaves a turn (4 is 2 turned half way round).
  if (orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7) Mirror();
  switch (orientation) {
    case 3:
    case 4:
      TurnClockwise(2);
      break;
    case 6:
    case 7:
      TurnClockwise(1);
      break;
    // For 5, rows a b and c d are mirrored to b a and d c, and three quarters clockwise then give
    // a c and b d, the transpose.
    case 5:
    case 8:
      TurnClockwise(3);
      break;
    default:
      break;
  }
}

Status StbDocument::SaveJpeg(const std::string& path, int quality) {
  const std::filesystem::path file = Utf8Path(path);
  std::error_code error;
  if (!std::filesystem::is_directory(file.parent_path(), error)) {
    return Status::NotFound(PathUtf8(file.parent_path()));
  }
  // Flattens a copy because JPEG has no alpha, while the open document must keep its own.
  StbDocument flat(*this);
  flat.FlattenOntoWhite();
  std::string bytes;
  if (!stbi_write_jpg_to_func(AppendBytes, &bytes, flat.width_, flat.height_, flat.channels_,
                              flat.pixels_.data(), LibjpegQuality(quality))) {
    return Status::Error(kLmErrIO, "could not encode " + path);
  }
  // The path is written only after the whole image has been encoded in memory, so an encoding
  // failure does not touch an existing file.
  return WriteFileAtomically(file, bytes);
}

}  // namespace host::image
