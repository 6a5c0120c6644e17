// The completeness checks that opening makes on JPEG and PNG files: whole files of every layout
// pass, cut and broken ones are refused with the reason, whatever the size of the reads made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "image/FileChecks.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace host::image {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class FindJpegDamageTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::StartImages(); }

  // A photo-like JPEG: its scan is full of stuffed bytes, and restart markers when asked.
  fs::path Photo(const std::string& name, bool progressive, int restartInterval) {
    fs::path path = temp_.Native(name);
    fixtures::PhotoLike(240, 160, 7)
        .jpegsave(path.c_str(), vips::VImage::option()
                                    ->set("Q", 95)
                                    ->set("interlace", progressive)
                                    ->set("restart_interval", restartInterval));
    return path;
  }

  testing_support::TempFolder temp_;
};

// Small reads put every marker, stuffed byte and segment length across two reads.
constexpr size_t kReadSizes[] = {1, 2, 3, 7, 4096, 64 * 1024};

TEST_F(FindJpegDamageTest, WholeFilesPassAndCutOnesAreRefusedAtEveryReadSize) {
  fs::path trailer = Photo("trailer.jpg", false, 0);
  // Some cameras append their own data after the image's end.
  WriteBytes(trailer, ReadBytes(trailer) + std::string(300, '\xFF') + "MAKER");
  fs::path filled = Photo("filled.jpg", false, 0);
  // Fill bytes may stand before any marker, the end marker after the scan too.
  std::string bytes = ReadBytes(filled);
  WriteBytes(filled, bytes.substr(0, bytes.size() - 2) + "\xFF\xFF\xFF\xD9");
  const fs::path wholes[] = {Photo("baseline.jpg", false, 0), Photo("progressive.jpg", true, 0),
                             Photo("restarts.jpg", false, 1), filled, trailer};
  for (const fs::path& whole : wholes) {
    const std::string bytes = ReadBytes(whole);
    ASSERT_GT(bytes.size(), 8000u) << whole;
    for (size_t readSize : kReadSizes) {
      EXPECT_EQ("", FindJpegDamage(whole.string(), readSize)) << whole << ", reads of " << readSize;
    }
    if (whole == trailer || whole == filled) continue;
    // Cut in the headers, in the scans, and just before the end marker.
    const size_t cuts[] = {
        4, 20, bytes.size() / 3, bytes.size() / 2, bytes.size() - 2, bytes.size() - 1};
    for (size_t cut : cuts) {
      const fs::path part = temp_.Native("cut.jpg");
      WriteBytes(part, bytes.substr(0, cut));
      for (size_t readSize : {size_t(3), size_t(64 * 1024)}) {
        EXPECT_EQ("the file ends before its image data does",
                  FindJpegDamage(part.string(), readSize))
            << whole << " cut at " << cut << ", reads of " << readSize;
      }
    }
  }
}

TEST_F(FindJpegDamageTest, NamesWhatIsWrongWithOtherFiles) {
  std::string broken = ReadBytes(Photo("broken.jpg", false, 0));
  // The byte where the second marker should start.
  const size_t firstLength = (size_t(uint8_t(broken[4])) << 8) | uint8_t(broken[5]);
  broken[4 + firstLength] = 0x00;
  WriteBytes(temp_.Native("broken.jpg"), broken);
  WriteBytes(temp_.Native("short.jpg"), "\xFF\xD8\xFF");
  WriteBytes(temp_.Native("text.jpg"), "not a picture");
  fs::create_directory(temp_.Native("folder.jpg"));
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"broken.jpg", "its markers are damaged"},  {"short.jpg", "it is no JPEG file"},
      {"text.jpg", "it is no JPEG file"},         {"folder.jpg", "the file cannot be read"},
      {"missing.jpg", "the file cannot be read"},
  };
  for (const Case& c : cases) {
    for (size_t readSize : {size_t(1), size_t(64 * 1024)}) {
      EXPECT_EQ(c.reason, FindJpegDamage(temp_.Native(c.name).string(), readSize))
          << c.name << ", reads of " << readSize;
    }
  }
}

TEST_F(FindJpegDamageTest, ReadsTheLayoutADecoderWillNeed) {
  struct Case {
    bool progressive;
    bool subsample;
    bool isProgressive;
    int scans;  // at least
    std::vector<int> horizontal;
  };
  const Case cases[] = {{false, true, false, 1, {2, 1, 1}},
                        {false, false, false, 1, {1, 1, 1}},
                        {true, true, true, 2, {2, 1, 1}}};
  for (const Case& c : cases) {
    const fs::path path = temp_.Native("layout.jpg");
    fixtures::PhotoLike(240, 160, 7)
        .jpegsave(path.c_str(),
                  vips::VImage::option()
                      ->set("Q", 80)
                      ->set("interlace", c.progressive)
                      ->set("subsample_mode",
                            c.subsample ? VIPS_FOREIGN_SUBSAMPLE_ON : VIPS_FOREIGN_SUBSAMPLE_OFF));
    for (size_t readSize : {size_t(1), size_t(64 * 1024)}) {
      JpegLayout layout;
      ASSERT_EQ("", InspectJpeg(path.string(), &layout, readSize));
      EXPECT_EQ(240, layout.width);
      EXPECT_EQ(160, layout.height);
      EXPECT_EQ(c.isProgressive, layout.isProgressive);
      EXPECT_LE(c.scans, layout.scans);
      ASSERT_EQ(c.horizontal.size(), layout.components.size());
      for (size_t i = 0; i < c.horizontal.size(); ++i) {
        EXPECT_EQ(c.horizontal[i], layout.components[i].horizontal) << "component " << i;
        EXPECT_EQ(c.horizontal[i], layout.components[i].vertical) << "component " << i;
      }
      // One scan decodes in strips; several keep the whole frame's coefficients.
      EXPECT_EQ(c.isProgressive, JpegCoefficientBytes(layout) > 0);
    }
  }
}

// The chunk walk of a PNG, on the file open at path.
std::string PngDamage(const fs::path& path, size_t readSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string damage = FindPngDamage(fd, readSize);
  ::close(fd);
  return damage;
}

TEST(FindPngDamageTest, WholeFilesPassCutAndBrokenOnesAreNamed) {
  fixtures::StartImages();
  testing_support::TempFolder temp;
  const fs::path whole = temp.Native("whole.png");
  // Small chunks of image data, as many encoders write them, and a text chunk.
  vips::VImage photo = fixtures::PhotoLike(300, 200, 3).copy();
  photo.set("png-comment-0-note", "a comment");
  photo.pngsave(whole.c_str(), vips::VImage::option()->set("compression", 1));
  const std::string bytes = ReadBytes(whole);
  const size_t end = bytes.rfind("IEND") - 4;  // where the end chunk starts
  std::string badName = bytes;
  badName[12 + 1] = '#';  // inside "IHDR"
  std::string flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x55;  // in the image data: found by the chunk's checksum
  std::string badLength = bytes;
  badLength[33] = char(0x80);  // the chunk after IHDR claims more than 2 GiB
  struct Case {
    std::string name, bytes, reason;
  };
  const Case kCases[] = {
      {"cut-in-data.png", bytes.substr(0, bytes.size() / 2),
       "the file ends before its image data does"},
      {"cut-before-end.png", bytes.substr(0, end), "the file ends before its image data does"},
      {"cut-in-head.png", bytes.substr(0, end + 3), "the file ends before its image data does"},
      {"signature-only.png", bytes.substr(0, 8), "the file ends before its image data does"},
      {"no-signature.png", "GIF89a" + bytes.substr(6), "it is no PNG file"},
      {"bad-name.png", badName, "its chunks are damaged"},
      {"flipped.png", flipped, "its chunks are damaged"},
      {"bad-length.png", badLength, "its chunks are damaged"},
  };
  for (size_t readSize : {size_t(64 * 1024), size_t(7), size_t(1)}) {
    EXPECT_EQ("", PngDamage(whole, readSize)) << "reads of " << readSize;
    for (const Case& c : kCases) {
      WriteBytes(temp.Native(c.name), c.bytes);
      EXPECT_EQ(c.reason, PngDamage(temp.Native(c.name), readSize))
          << c.name << ", reads of " << readSize;
    }
  }
}

TEST(JpegCoefficientBytesTest, CountsBlocksPaddedToWholeMcus) {
  JpegLayout layout;
  layout.isProgressive = true;
  layout.scans = 10;
  // 4:2:0: a 16 x 16 MCU holds four luma blocks and one of each chroma.
  layout.width = 33;
  layout.height = 17;
  layout.components = {{2, 2}, {1, 1}, {1, 1}};
  // 3 x 2 MCUs: 24 luma blocks, 6 + 6 chroma, 128 bytes each.
  EXPECT_EQ(uint64_t(36 * 128), JpegCoefficientBytes(layout));
  // 65000 x 65000 in one grey component: over 8 GB, counted without overflow.
  layout.width = layout.height = 65000;
  layout.components = {{1, 1}};
  EXPECT_EQ(uint64_t(8125) * 8125 * 128, JpegCoefficientBytes(layout));
  layout.isProgressive = false;
  layout.scans = 1;
  EXPECT_EQ(0u, JpegCoefficientBytes(layout));
}

}  // namespace
}  // namespace host::image
