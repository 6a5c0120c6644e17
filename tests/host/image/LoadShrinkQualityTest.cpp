// The load-time shrink against the picture a full decode gives: a photo decoded at 1/8 for its
// gallery image, encoded at the build's default quality, is nearly as close to a full decode
// resized with lanczos3 as the same photo decoded at 1/4. Real photographs (Debian's
// mate-backgrounds, installed by scripts/install-deps) and a photo-like picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "image/Document.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace host::image {
namespace {

namespace fs = std::filesystem;

constexpr int kBuildQuality = 5;  // the command's default
// How much closer the 1/4 decode may come to the reference than the one the engine picks.
constexpr double kSsimAllowance = 0.002;
// 4000 to 350 pixels, the command's default size for a 12-megapixel photo. The photographs
// here are those of the set that came closest to the allowance there.
constexpr double kReduction = 4000.0 / 350;

const fs::path kPhotographs = "/usr/share/backgrounds/mate/nature";

// The file's full decode resized to width x height with lanczos3.
vips::VImage Reference(const std::string& path, int width, int height) {
  vips::VImage full = vips::VImage::new_from_file(path.c_str());
  vips::VImage out =
      full.resize(double(width) / full.width(), vips::VImage::option()
                                                    ->set("vscale", double(height) / full.height())
                                                    ->set("kernel", VIPS_KERNEL_LANCZOS3));
  return out.crop(0, 0, std::min(width, out.width()), std::min(height, out.height())).copy_memory();
}

struct Encoded {
  vips::VImage image;  // the JPEG decoded again
  int shrink = 0;      // the load-time shrink it was made at
};

Encoded Encode(const std::string& path, int width, int height, int largestShrink) {
  OpenOptions options;
  options.largestLoadShrink = largestShrink;
  std::unique_ptr<Document> document;
  Encoded encoded;
  Status status = Document::Open(path, options, &document);
  EXPECT_TRUE(status.IsOk()) << status.Message();
  if (!status.IsOk()) return encoded;
  EXPECT_TRUE(document->Resize(width, height).IsOk());
  std::string bytes;
  status = document->EncodeJpeg(kBuildQuality, &bytes);
  EXPECT_TRUE(status.IsOk()) << status.Message();
  encoded.shrink = document->lastLoadShrink();
  encoded.image = vips::VImage::new_from_buffer(bytes, "").copy_memory();
  return encoded;
}

TEST(LoadShrinkQualityTest, EighthDecodeLosesNoMoreThanTheAllowanceBesideTheQuarter) {
  fixtures::StartImages();
  testing_support::TempFolder temp;
  const std::string photoLike =
      fixtures::WriteJpeg(temp.Native("like.jpg").string(), fixtures::PhotoLike(2800, 2100, 8), 90);
  struct Case {
    std::string path;
    int shrink;  // the one the engine picks
  };
  const Case kCases[] = {
      {photoLike, 8},
      {(kPhotographs / "Blinds.jpg").string(), 8},
      {(kPhotographs / "Storm.jpg").string(), 8},
      {(kPhotographs / "Wood.jpg").string(), 8},
      // 1680 pixels wide, sharp at every pixel: a 1/8 decode would lose 0.006 here.
      {(kPhotographs / "Dune.jpg").string(), 4},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(fs::exists(c.path)) << c.path << " is missing: run scripts/install-deps";
    vips::VImage header = vips::VImage::new_from_file(c.path.c_str());
    const int width = int(std::lround(header.width() / kReduction));
    const int height = int(std::lround(header.height() / kReduction));
    const vips::VImage reference = Reference(c.path, width, height);
    const Encoded picked = Encode(c.path, width, height, 8);
    const Encoded quarter = Encode(c.path, width, height, 4);
    EXPECT_EQ(c.shrink, picked.shrink) << c.path;
    EXPECT_EQ(4, quarter.shrink) << c.path;
    const double pickedSsim = fixtures::Ssim(picked.image, reference);
    const double quarterSsim = fixtures::Ssim(quarter.image, reference);
    EXPECT_GE(pickedSsim, quarterSsim - kSsimAllowance) << c.path;
    // A measure that cannot tell the decodes from the reference would pass anything above.
    EXPECT_LT(quarterSsim, 0.999) << c.path;
  }
}

}  // namespace
}  // namespace host::image
