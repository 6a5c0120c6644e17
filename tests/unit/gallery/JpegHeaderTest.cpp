#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery/JpegHeader.h"

namespace gallery_test {
namespace {

using Bytes = std::vector<uint8_t>;

// A JPEG's markers up to its frame header: start of image, a comment of some bytes, a frame
// header (marker) of width x height.
Bytes Jpeg(uint8_t frameMarker, int width, int height, size_t commentBytes = 3) {
  Bytes bytes = {0xFF, 0xD8, 0xFF, 0xFE, 0, static_cast<uint8_t>(commentBytes + 2)};
  bytes.insert(bytes.end(), commentBytes, 'x');
  const Bytes frame = {0xFF,
                       frameMarker,
                       0x00,
                       0x11,
                       0x08,
                       static_cast<uint8_t>(height >> 8),
                       static_cast<uint8_t>(height),
                       static_cast<uint8_t>(width >> 8),
                       static_cast<uint8_t>(width),
                       0x03};
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  return bytes;
}

TEST(JpegHeaderTest, ReadsTheFrameHeaderOfEveryCodingProcess) {
  for (uint8_t marker : {0xC0, 0xC1, 0xC2, 0xC3, 0xC9, 0xCF}) {
    PixelSize size;
    const Bytes bytes = Jpeg(marker, 3200, 2134);
    ASSERT_TRUE(ParseJpegSize(bytes.data(), bytes.size(), &size)) << int(marker);
    EXPECT_EQ((PixelSize{3200, 2134}), size) << int(marker);
  }
  // Fill bytes before a marker are allowed.
  Bytes filled = Jpeg(0xC0, 7, 5);
  filled.insert(filled.begin() + 2, {0xFF, 0xFF});
  PixelSize size;
  ASSERT_TRUE(ParseJpegSize(filled.data(), filled.size(), &size));
  EXPECT_EQ((PixelSize{7, 5}), size);
}

TEST(JpegHeaderTest, RefusesWhatIsNoJpegOrEndsTooSoon) {
  const Bytes whole = Jpeg(0xC0, 640, 480);
  std::vector<Bytes> refused = {
      {},
      {'J', 'P', 'E', 'G', ' ', 'q'},
      Jpeg(0xC4, 640, 480),                        // a table is no frame header
      Jpeg(0xC0, 640, 0),                          // height given later in the data
      {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02},        // image data before any frame header
      {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x01, 0x00},  // a length below its own two bytes
      {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF, 0x00},  // a segment past the end
  };
  // Every cut of a good header before its size is whole.
  for (size_t cut = 0; cut + 1 < whole.size(); ++cut) {
    refused.emplace_back(whole.begin(), whole.begin() + static_cast<long>(cut));
  }
  for (const Bytes& bytes : refused) {
    PixelSize size{1, 2};
    EXPECT_FALSE(ParseJpegSize(bytes.data(), bytes.size(), &size)) << bytes.size() << " bytes";
    EXPECT_EQ((PixelSize{1, 2}), size) << "unchanged";
  }
}

}  // namespace
}  // namespace gallery_test
