/*
 * Checks the three navigation arrows that WriteArrowImage writes as GIF files. Size and hash pin
 * the exact bytes, the header checks say which part differs when they fail, and DecodePixels
 * unpacks the image data to show that it is a complete picture. Values other than 0 to 2 and a
 * missing folder are tried last.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PagesFixture.h"
#include "pages/ArrowImages.h"

namespace pages_test {
namespace {

// FNV-1a of the bytes, to compare with the published arrow files.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  // The byte is mixed in before the multiplication, which is meant to wrap at 64 bits. Reading it
  // as unsigned char keeps bytes above 127 from being sign-extended.
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3u;
  return hash;
}

// Decodes the single-frame GIF's LZW data into colour indices; empty when the stream is broken.
std::vector<int> DecodePixels(const std::string& gif, size_t dataStart) {
  const int minimumCodeSize = static_cast<unsigned char>(gif[dataStart]);
  std::string data;
  size_t at = dataStart + 1;
  // The data comes in sub-blocks, a length byte followed by that many bytes; a length of 0 ends
  // them.
  while (at < gif.size() && gif[at] != '\0') {
    const size_t length = static_cast<unsigned char>(gif[at]);
    data += gif.substr(at + 1, length);
    at += length + 1;
  }
  // With a minimum code size of 5, clear is 32, end is 33 and the first added sequence gets code
  // 34; codes start at 6 bits.
  const int clear = 1 << minimumCodeSize, end = clear + 1;
  std::vector<std::vector<int>> table;
  auto reset = [&] {
    table.assign(clear + 2, {});
    for (int i = 0; i < clear; ++i) table[i] = {i};
  };
  reset();
  int codeSize = minimumCodeSize + 1;
  std::vector<int> pixels, previous;
  size_t bit = 0;
  while (bit + codeSize <= data.size() * 8) {
    int code = 0;
    for (int i = 0; i < codeSize; ++i, ++bit) {
      // Codes are packed from the lowest bit of each byte upwards.
      code |= ((static_cast<unsigned char>(data[bit / 8]) >> (bit % 8)) & 1) << i;
    }
    if (code == clear) {
      reset();
      codeSize = minimumCodeSize + 1;
      previous.clear();
      continue;
    }
    if (code == end) return pixels;
    std::vector<int> entry;
    if (code < static_cast<int>(table.size()) && !table[code].empty()) {
      entry = table[code];
    } else if (code == static_cast<int>(table.size()) && !previous.empty()) {
      // A code may name the entry that is just about to be added; that entry is the previous
      // sequence followed by its own first pixel.
      entry = previous;
      entry.push_back(previous[0]);
    } else {
      return {};
    }
    pixels.insert(pixels.end(), entry.begin(), entry.end());
    if (!previous.empty() && table.size() < 4096) {
      std::vector<int> added = previous;
      added.push_back(entry[0]);
      table.push_back(added);
      // Codes widen once the table fills the current width, from 6 to 7 bits at 64 entries, and
      // stop at 12.
      if (table.size() == (1u << codeSize) && codeSize < 12) ++codeSize;
    }
    previous = entry;
  }
  // Running out of bits without an end code counts as a broken stream.
  return {};
}

class ArrowImagesTest : public PagesTest {};

TEST_F(ArrowImagesTest, WritesTheThreeArrowsByteForByte) {
  UseCodePage(kChinese);
  const struct {
    const char* name;
    size_t size;
    uint64_t hash;
  } kArrows[] = {{"previous.gif", 271, 0x190cdd71a820ce36u},
                 {"home.gif", 268, 0x35e1cc2d8dc74c99u},
                 {"next.gif", 270, 0x9f613cfc81382a81u}};
  std::string header;
  for (int which = 0; which < 3; ++which) {
    ASSERT_EQ(0, WriteArrowImage(kArrows[which].name, which, gallery.c_str()));
    const std::string gif = ReadGalleryFile(kArrows[which].name);
    ASSERT_EQ(kArrows[which].size, gif.size()) << kArrows[which].name;
    EXPECT_EQ(kArrows[which].hash, Fnv1a(gif)) << kArrows[which].name;
    // GIF89a, 30 x 30, 32 colours, colour 24 transparent, one image with a single sub-block.
    EXPECT_EQ("GIF89a", gif.substr(0, 6));
    EXPECT_EQ(std::string("\x1e\x00\x1e\x00\xc4", 5), gif.substr(6, 5));
    // Offset 109 is 6 bytes of signature, 7 of screen descriptor and 32 colours of 3 bytes.
    EXPECT_EQ(std::string("\x21\xf9\x04\x01\x00\x00\x18\x00", 8), gif.substr(109, 8));
    // The data starts at 129 and two closing bytes follow it, so its length is the size less 131:
    // 140 for previous.gif.
    EXPECT_EQ(gif.size() - 131, static_cast<unsigned char>(gif[128]));
    EXPECT_EQ(std::string("\x00\x3b", 2), gif.substr(gif.size() - 2));
    if (which == 0) header = gif.substr(0, 128);
    EXPECT_EQ(header, gif.substr(0, 128)) << "the first 128 bytes are shared";

    const std::vector<int> pixels = DecodePixels(gif, 127);
    ASSERT_EQ(900u, pixels.size()) << kArrows[which].name;
    EXPECT_EQ(24, pixels[0]) << "the corner is transparent";
    for (int index : pixels) ASSERT_LT(index, 32);
  }
}

TEST_F(ArrowImagesTest, OtherValuesWriteAnEmptyFileAndAMissingFolderFails) {
  UseCodePage(kChinese);
  EXPECT_EQ(0, WriteArrowImage("other.gif", 3, gallery.c_str()));
  EXPECT_EQ("", ReadGalleryFile("other.gif"));
  EXPECT_EQ(-1, WriteArrowImage("home.gif", 1, (gallery + "missing/").c_str()));
}

}  // namespace
}  // namespace pages_test
