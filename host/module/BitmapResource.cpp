/*
 * Checks a stored bitmap's header and later expands its rows to RGB. ParseBitmap settles size and
 * row order and keeps a copy of the bytes; ToRgb reads that copy again for compression and
 * colours, relying on the positive, bounded size ParseBitmap set. Both report bad data as Damaged.
 */
#include "module/BitmapResource.h"

#include <cstdlib>

#include "module/ByteReader.h"

namespace host {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kBitFields = 3;
// Larger bitmaps are refused rather than converted: previews are small.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

}  // namespace

ModuleStatus ParseBitmap(std::span<const uint8_t> bytes, const std::string& what,
                         BitmapResource* bitmap) {
  resource::ByteReader r(bytes);
  const uint32_t headerSize = r.U32();
  const int32_t width = int32_t(r.U32());
  const int32_t height = int32_t(r.U32());
  r.U16();  // planes
  const uint16_t bitCount = r.U16();
  if (!r.ok() || headerSize < kInfoHeaderSize || headerSize > bytes.size())
    return ModuleError::Damaged(what, "no bitmap info header");
  // INT32_MIN has no positive counterpart, so negating it below would overflow. The product is
  // taken in 64 bits, where two 32-bit sizes fit.
  if (width <= 0 || height == 0 || height == INT32_MIN ||
      int64_t(width) * std::abs(int64_t(height)) > kMaxPixels)
    return ModuleError::Damaged(what, "bad bitmap size");
  BitmapResource b;
  b.width = width;
  b.height = height < 0 ? -height : height;
  b.isTopDown = height < 0;
  b.bitCount = bitCount;
  // Copied, so the bitmap does not depend on the caller's bytes; the caller's object is written
  // only once every check has passed.
  b.dib.assign(bytes.begin(), bytes.end());
  *bitmap = std::move(b);
  return ModuleStatus::Ok();
}

ModuleStatus BitmapResource::ToRgb(std::vector<uint8_t>* rgb) const {
  const std::string what = "bitmap of " + std::to_string(width) + "x" + std::to_string(height);
  resource::ByteReader r(dib);
  const uint32_t headerSize = r.U32();
  r.Skip(10);  // width, height, planes
  r.U16();     // bit count
  const uint32_t compression = r.U32();
  r.Skip(12);  // image size, resolution
  uint32_t colorsUsed = r.U32();
  if (!r.ok()) return ModuleError::Damaged(what, "info header is cut short");
  if (compression != kNoCompression && !(compression == kBitFields && bitCount == 32))
    return ModuleError::Damaged(what, "compressed bitmaps are not supported");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    return ModuleError::Damaged(what,
                                std::to_string(bitCount) + " bits per pixel are not supported");

  // The colour table follows the header (after the three masks of a bit-field header of 40).
  size_t tableAt =
      headerSize + (compression == kBitFields && headerSize == kInfoHeaderSize ? 12 : 0);
  std::vector<uint8_t> palette;
  if (bitCount <= 8) {
    // A count of 0 means a full table: at 4 bits that is 16 entries, 64 bytes.
    if (colorsUsed == 0 || colorsUsed > (1u << bitCount)) colorsUsed = 1u << bitCount;
    // Testing tableAt first keeps the unsigned subtraction from wrapping around.
    if (tableAt > dib.size() || size_t(colorsUsed) * 4 > dib.size() - tableAt)
      return ModuleError::Damaged(what, "colour table is cut short");
    palette.assign(dib.begin() + long(tableAt), dib.begin() + long(tableAt + colorsUsed * 4));
    tableAt += size_t(colorsUsed) * 4;
  }
  // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits: (120 + 31) /
  // 32 is 4, so the row takes 16 bytes.
  const size_t rowBytes = (size_t(width) * bitCount + 31) / 32 * 4;
  if (tableAt > dib.size() || rowBytes * size_t(height) > dib.size() - tableAt)
    return ModuleError::Damaged(what, "pixel rows are cut short");

  rgb->assign(size_t(width) * size_t(height) * 3, 0);
  for (int32_t y = 0; y < height; ++y) {
    // Unless top-down, the last row is stored first: with height 10, output row 0 comes from
    // stored row 9.
    const int32_t stored = isTopDown ? y : height - 1 - y;
    const uint8_t* row = dib.data() + tableAt + rowBytes * size_t(stored);
    uint8_t* out = rgb->data() + size_t(y) * size_t(width) * 3;
    for (int32_t x = 0; x < width; ++x, out += 3) {
      if (bitCount >= 24) {
        const uint8_t* p = row + size_t(x) * (bitCount / 8);
        // Pixels are stored blue first; a fourth byte at 32 bits is ignored.
        out[0] = p[2], out[1] = p[1], out[2] = p[0];
        continue;
      }
      const size_t bit = size_t(x) * bitCount;
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives bit 8 and a shift of
      // 4, the upper half of byte 1; x = 3 gives bit 12 and a shift of 0, the lower half.
      const unsigned index = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
      if (index >= colorsUsed) continue;  // outside the table: black
      out[0] = palette[index * 4 + 2], out[1] = palette[index * 4 + 1], out[2] = palette[index * 4];
    }
  }
  return ModuleStatus::Ok();
}

}  // namespace host
