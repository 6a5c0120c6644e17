// The Windows test host's documents on stb, on their own: the sizes and pixels of the
// operations, the EXIF orientation read from the bytes, and saving under a Chinese name. Built
// on Linux and in the Windows build (under Wine the names go through the wide calls). The events
// over them are tested with the host's engine's, in ImageEventsTest.cpp.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/FileContents.h"
#include "base/Utf8Path.h"
#include "image/stb/StbDocument.h"
#include "sdk/LmCodes.h"

namespace {

namespace fs = std::filesystem;
using host::image::StbDocument;

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

class StbDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("stb-document-" + std::to_string(std::random_device()()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A UTF-8 path in the test's folder.
  std::string PathOf(const std::string& utf8Name) const {
    return host::PathUtf8(folder_ / host::Utf8Path(utf8Name));
  }
  // Writes a PNG of channels x width x height pixels.
  std::string WritePng(const std::string& name, int width, int height, int channels,
                       const std::vector<uint8_t>& pixels) {
    std::string bytes;
    EXPECT_TRUE(stbi_write_png_to_func(AppendBytes, &bytes, width, height, channels, pixels.data(),
                                       width * channels));
    EXPECT_TRUE(host::WriteFileAtomically(host::Utf8Path(PathOf(name)), bytes).IsOk());
    return PathOf(name);
  }
  std::unique_ptr<StbDocument> Open(const std::string& path) {
    std::unique_ptr<StbDocument> document;
    host::Status status = StbDocument::Open(path, 1'000'000, &document);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    return document;
  }
  // The pixels of a saved JPEG, as RGB.
  std::vector<uint8_t> ReadJpeg(const std::string& path, int* width, int* height) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(host::ReadWholeFile(host::Utf8Path(path), &bytes).IsOk());
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), width, height, &channels, 3);
    EXPECT_NE(nullptr, pixels);
    std::vector<uint8_t> rgb(pixels, pixels + size_t(*width) * size_t(*height) * 3);
    stbi_image_free(pixels);
    return rgb;
  }

  fs::path folder_;
};

// The start of a JPEG file: SOI, then the segments given (marker, payload), then the scan.
std::vector<uint8_t> JpegStart(const std::vector<std::pair<uint8_t, std::string>>& segments) {
  std::vector<uint8_t> bytes = {0xFF, 0xD8};
  for (const auto& [marker, payload] : segments) {
    const size_t length = payload.size() + 2;
    bytes.insert(bytes.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
    bytes.insert(bytes.end(), payload.begin(), payload.end());
  }
  bytes.insert(bytes.end(), {0xFF, 0xDA, 0x00, 0x02});
  return bytes;
}

// An EXIF payload whose first directory holds one entry: tag, type, value.
std::string Exif(bool bigEndian, uint16_t tag, uint16_t type, uint16_t value,
                 uint16_t entries = 1) {
  auto put16 = [&](std::string* out, uint16_t v) {
    *out += bigEndian ? char(v >> 8) : char(v & 0xFF);
    *out += bigEndian ? char(v & 0xFF) : char(v >> 8);
  };
  std::string tiff = bigEndian ? "MM" : "II";
  put16(&tiff, 42);
  tiff += bigEndian ? std::string("\0\0\0\x08", 4) : std::string("\x08\0\0\0", 4);
  put16(&tiff, entries);
  put16(&tiff, tag);
  put16(&tiff, type);
  tiff += bigEndian ? std::string("\0\0\0\x01", 4) : std::string("\x01\0\0\0", 4);
  put16(&tiff, value);
  tiff += std::string(2, '\0');
  return std::string("Exif\0\0", 6) + tiff;
}

TEST(JpegExifOrientationTest, ReadsTheTagAndGivesOneForAnythingElse) {
  const std::string jfif("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14);
  // An APP1 segment that holds other metadata than EXIF: only its identifier tells them apart.
  const char otherMetadata[] = "http://ns.example.org/metadata/\0<x:xmpmeta/>";
  const std::string otherApp1(otherMetadata, sizeof otherMetadata - 1);
  std::vector<uint8_t> cutSegment = JpegStart({{0xE1, Exif(true, 0x0112, 3, 6)}});
  cutSegment.resize(20);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int orientation;
  } cases[] = {
      {"big-endian 6 after JFIF", JpegStart({{0xE0, jfif}, {0xE1, Exif(true, 0x0112, 3, 6)}}), 6},
      {"little-endian 8", JpegStart({{0xE1, Exif(false, 0x0112, 3, 8)}}), 8},
      {"another APP1 before EXIF's",
       JpegStart({{0xE1, otherApp1}, {0xE1, Exif(true, 0x0112, 3, 3)}}), 3},
      {"no EXIF", JpegStart({{0xE0, jfif}}), 1},
      {"another tag", JpegStart({{0xE1, Exif(true, 0x0110, 3, 6)}}), 1},
      {"not a SHORT", JpegStart({{0xE1, Exif(true, 0x0112, 4, 6)}}), 1},
      {"out of range", JpegStart({{0xE1, Exif(true, 0x0112, 3, 9)}}), 1},
      {"more entries than bytes", JpegStart({{0xE1, Exif(true, 0x0110, 3, 6, 400)}}), 1},
      {"segment cut short", cutSegment, 1},
      {"after the scan", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xE1, 0x00, 0x04, 1, 2}, 1},
      {"no JPEG", {'I', 'I', 42, 0}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.orientation, host::image::JpegExifOrientation(c.bytes.data(), c.bytes.size()))
        << c.what;
  }
}

TEST_F(StbDocumentTest, OperationsGiveTheSizesAndPixelsAsked) {
  // Left pixel red, right pixel blue, fully opaque, and one transparent row below.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0};
  std::unique_ptr<StbDocument> document = Open(WritePng("two.png", 2, 2, 4, rgba));
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->hasAlpha());
  EXPECT_EQ("two.png", document->title());

  // A quarter turn clockwise puts the left column on top: red top right, blue bottom right.
  ASSERT_TRUE(document->Rotate(90).IsOk());
  const std::string turned = PathOf("turned.jpg");
  ASSERT_TRUE(document->SaveJpeg(turned, 12).IsOk());
  int width = 0, height = 0;
  std::vector<uint8_t> pixels = ReadJpeg(turned, &width, &height);
  ASSERT_EQ(2, width);
  ASSERT_EQ(2, height);
  auto at = [&](int x, int y, int c) { return int(pixels[size_t((y * width + x) * 3 + c)]); };
  EXPECT_GT(at(1, 0, 0), 150);  // red
  EXPECT_GT(at(1, 1, 2), 150);  // blue
  // The transparent pixels were flattened onto white.
  EXPECT_GT(at(0, 0, 0), 200);
  EXPECT_GT(at(0, 1, 1), 200);
  EXPECT_EQ(kLmErrNotHandled, document->Rotate(45).Code());

  // Sides are rounded to whole pixels, 262.5 up, never below one.
  std::unique_ptr<StbDocument> photo =
      Open(WritePng("photo.png", 320, 240, 3, std::vector<uint8_t>(320 * 240 * 3, 90)));
  ASSERT_TRUE(photo->Resize(350, 262.5).IsOk());
  EXPECT_EQ(350, photo->width());
  EXPECT_EQ(263, photo->height());
  ASSERT_TRUE(photo->Resize(0.2, 10).IsOk());
  EXPECT_EQ(1, photo->width());
  EXPECT_EQ(kLmErrParam, photo->Resize(-1, 10).Code());
  EXPECT_EQ(kLmErrImageTooLarge, photo->Resize(2000, 2000).Code());

  // Grey and back: one channel, then three equal ones.
  std::unique_ptr<StbDocument> grey = Open(PathOf("photo.png"));
  ASSERT_TRUE(grey->ConvertToGrayscale().IsOk());
  EXPECT_EQ(host::image::ColorMode::kGrayscale, grey->mode());
  ASSERT_TRUE(grey->ConvertToRGB(true).IsOk());
  EXPECT_EQ(host::image::ColorMode::kRGB, grey->mode());
}

TEST_F(StbDocumentTest, SavesUnderChineseNamesAndRefusesAMissingFolder) {
  std::unique_ptr<StbDocument> document =
      Open(WritePng("源 誠.png", 64, 48, 3, std::vector<uint8_t>(64 * 48 * 3, 200)));
  ASSERT_TRUE(document);
  EXPECT_EQ("源 誠.png", document->title());
  const std::string saved = PathOf("缩略图 誠.jpg");
  ASSERT_TRUE(document->SaveJpeg(saved, 5).IsOk());
  int width = 0, height = 0;
  ReadJpeg(saved, &width, &height);
  EXPECT_EQ(64, width);
  EXPECT_EQ(48, height);
  // Nothing but the file itself is left in the folder (no temporary file).
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) files += entry.is_regular_file();
  EXPECT_EQ(2, files);
  EXPECT_EQ(kLmErrFileNotFound, document->SaveJpeg(PathOf("无此文件夹/a.jpg"), 5).Code());
}

}  // namespace
