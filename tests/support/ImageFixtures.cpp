/*
 * Paints small synthetic pictures with libvips, saves them in the formats and with the defects
 * that tests need, adds metadata with exiv2, and measures results. Most writers start from
 * Quadrants, retag or convert its pixels and save; functions that use a library directly call
 * StartImages first, so tests need no set-up order. The metadata functions work on a file already
 * written, so they come after a writer.
 */
#include "support/ImageFixtures.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

// exiv2 0.27 hands images out as std::auto_ptr, deprecated in the language we build with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace fixtures {

using vips::VImage;

void StartImages() {
  static std::once_flag once;
  // If the start throws, the flag stays unset and the next call tries again; after a success later
  // calls return at once, from whichever thread.
  std::call_once(once, [] {
    if (VIPS_INIT("vitrine-tests") != 0) throw std::runtime_error("libvips did not start");
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
  });
}

VImage Quadrants(int width, int height) {
  StartImages();
  VImage xy = VImage::xyz(width, height);
  // Band 0 of xyz holds x and band 1 holds y, so each comparison gives a mask. The halves use
  // integer division: at width 5 the left half is columns 0 and 1, the right half columns 2 to 4.
  VImage left = xy[0] < width / 2;
  VImage top = xy[1] < height / 2;
  VImage upper = left.ifthenelse(std::vector<double>{255, 0, 0}, std::vector<double>{0, 255, 0});
  VImage lower =
      left.ifthenelse(std::vector<double>{0, 0, 255}, std::vector<double>{255, 255, 255});
  return top.ifthenelse(upper, lower)
      .cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage PhotoLike(int width, int height, int seed) {
  StartImages();
  // Soft colour fields from a few broad sine waves, plus grain.
  VImage xy = VImage::xyz(width, height);
  // At seed 0 the phase grows by 6 radians across the width and 4 down the height. Seed 7 triples
  // the first (1 + 7 % 5) and doubles the second (1 + 7 % 3). Seeds 15 apart share their waves and
  // differ only in grain.
  double fx = 6.0 / width * (1 + seed % 5), fy = 4.0 / height * (1 + seed % 3);
  // The sine of libvips takes degrees, hence about 57.3 per radian. Red swings between 68 and 188,
  // which leaves room for the grain before the cast clips.
  VImage r = (xy[0] * fx * 57.3).sin() * 60 + 128;
  VImage g = (xy[1] * fy * 57.3).cos() * 60 + 128;
  VImage b = ((xy[0] + xy[1]) * (fx + fy) * 28.6).sin() * 50 + 110;
  VImage noise =
      VImage::gaussnoise(width, height, VImage::option()->set("sigma", 12.0)->set("seed", seed));
  VImage picture = r.bandjoin(g).bandjoin(b) + noise;
  return picture.cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

std::string WriteJpeg(const std::string& path, const VImage& image, int quality) {
  image.jpegsave(path.c_str(), VImage::option()->set("Q", quality));
  return path;
}

std::string WriteJpeg(const std::string& path, int width, int height, JpegOptions options) {
  VImage image = Quadrants(width, height).copy();
  // Only the tag is set; the pixels stay unrotated, so a reader that ignores it sees the plain
  // quadrants. For orientation 1 no tag is set.
  if (options.orientation != 1) image.set(VIPS_META_ORIENTATION, options.orientation);
  image.jpegsave(path.c_str(), VImage::option()
                                   ->set("Q", options.quality)
                                   ->set("interlace", options.progressive)
                                   ->set("restart_interval", options.restartInterval));
  return path;
}

std::string WriteCmykJpeg(const std::string& path, int width, int height, bool withProfile) {
  StartImages();
  VImage xy = VImage::xyz(width, height);
  VImage left = xy[0] < width / 2;
  VImage top = xy[1] < height / 2;
  // Inks: magenta and yellow (red), cyan and yellow (green), cyan and magenta (blue), none.
  VImage upper =
      left.ifthenelse(std::vector<double>{0, 255, 255, 0}, std::vector<double>{255, 0, 255, 0});
  VImage lower =
      left.ifthenelse(std::vector<double>{255, 255, 0, 0}, std::vector<double>{0, 0, 0, 0});
  // Without the CMYK interpretation the four bands would not be taken for inks when saving.
  VImage cmyk = top.ifthenelse(upper, lower)
                    .cast(VIPS_FORMAT_UCHAR)
                    .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK));
  if (withProfile) {
    // libvips' own CMYK profile, borrowed from a conversion that attaches it.
    VImage profiled = Quadrants(8, 8).icc_transform("cmyk");
    size_t length = 0;
    const void* profile = profiled.get_blob(VIPS_META_ICC_NAME, &length);
    // The bytes are copied because profile points into memory owned by profiled, which ends with
    // this block.
    vips_image_set_blob_copy(cmyk.get_image(), VIPS_META_ICC_NAME, profile, length);
  }
  cmyk.jpegsave(path.c_str(), VImage::option()->set("Q", 95));
  return path;
}

std::string WriteGrayJpeg(const std::string& path, int width, int height) {
  Quadrants(width, height)
      .colourspace(VIPS_INTERPRETATION_B_W)
      .jpegsave(path.c_str(), VImage::option()->set("Q", 95));
  return path;
}

std::string WriteRgbaPng(const std::string& path, int width, int height, int alpha) {
  StartImages();
  // The black image only lends its size and sample format; the four constants give the new image
  // its bands.
  VImage red = VImage::black(width, height, VImage::option()->set("bands", 4))
                   .new_from_image(std::vector<double>{255, 0, 0, double(alpha)})
                   .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  red.pngsave(path.c_str());
  return path;
}

// Multiplying by 257 stretches 8 bits to the full 16-bit range: 0 stays 0 and 255 becomes 65535.
// The product has a wider format, so it is cast back before saving.
std::string WriteTiff16(const std::string& path, int width, int height) {
  (Quadrants(width, height).cast(VIPS_FORMAT_USHORT) * 257)
      .cast(VIPS_FORMAT_USHORT)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
      .tiffsave(path.c_str());
  return path;
}

std::string WriteBitmap(const std::string& path, int width, int height) {
  StartImages();
  VImage xy = VImage::xyz(width, height);
  VImage bits = (xy[0] >= width / 2)
                    .cast(VIPS_FORMAT_UCHAR)
                    .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
  bits = bits.ifthenelse(255, 0).cast(VIPS_FORMAT_UCHAR);
  // The length check keeps the subtraction from wrapping on short paths. The match is exact, so
  // another ending, ".TIF" included, gets a PNG.
  const bool isTiff = path.size() > 4 && path.compare(path.size() - 4, 4, ".tif") == 0;
  if (isTiff) {
    bits.tiffsave(path.c_str(), VImage::option()->set("bitdepth", 1));
  } else {
    bits.pngsave(path.c_str(), VImage::option()->set("bitdepth", 1));
  }
  return path;
}

std::string WriteMultichannelTiff(const std::string& path, int width, int height) {
  VImage three = Quadrants(width, height);
  // Three bands plus a copy of the first two make five; the multiband tag keeps them from being
  // read as colour with alpha.
  three.bandjoin(three.extract_band(0, VImage::option()->set("n", 2)))
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_MULTIBAND))
      .tiffsave(path.c_str());
  return path;
}

std::string WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string WriteTruncatedJpeg(const std::string& path, int width, int height,
                               double keepFraction) {
  WriteJpeg(path, width, height);
  auto size = std::filesystem::file_size(path);
  // Cuts the tail and keeps the headers at the front, provided the fraction is large enough to
  // hold them; a part of a byte is dropped.
  std::filesystem::resize_file(path, static_cast<uintmax_t>(double(size) * keepFraction));
  return path;
}

void EmbedCaption(const std::string& path, CaptionField field, const std::string& text) {
  StartImages();
  auto image = Exiv2::ImageFactory::open(path);
  // Existing metadata is read first because writeMetadata replaces what the file holds with what
  // the image object holds.
  image->readMetadata();
  switch (field) {
    case CaptionField::kIptc:
      image->iptcData()["Iptc.Envelope.CharacterSet"] = "\x1b%G";  // UTF-8
      image->iptcData()["Iptc.Application2.Caption"] = text;
      break;
    case CaptionField::kXmp: {
      // The XMP description is a set of texts by language, so the value needs a language prefix;
      // x-default is the fallback entry.
      Exiv2::Value::AutoPtr value = Exiv2::Value::create(Exiv2::langAlt);
      value->read("lang=x-default " + text);
      image->xmpData().add(Exiv2::XmpKey("Xmp.dc.description"), value.get());
      break;
    }
    case CaptionField::kExif:
      image->exifData()["Exif.Image.ImageDescription"] = text;
      break;
  }
  image->writeMetadata();
}

void EmbedGps(const std::string& path) {
  StartImages();
  auto image = Exiv2::ImageFactory::open(path);
  image->readMetadata();
  Exiv2::ExifData& exif = image->exifData();
  exif["Exif.Image.Model"] = "Test Phone";
  exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  // EXIF stores degrees, minutes and seconds as unsigned fractions, with the hemisphere in the Ref
  // tag: 52, 31, 12 is 52.52 north, and 13, 24, 36 below is 13.41 east.
  Exiv2::URationalValue latitude;
  latitude.read("52/1 31/1 12/1");
  exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
  exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
  Exiv2::URationalValue longitude;
  longitude.read("13/1 24/1 36/1");
  exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &longitude);
  image->writeMetadata();
}

bool HasPrivateMetadata(const std::string& path) {
  StartImages();
  auto image = Exiv2::ImageFactory::open(path);
  image->readMetadata();
  // One non-empty kind is enough, even a lone orientation tag. The raw XMP packet is checked too,
  // as it can be there without parsed properties.
  return !image->exifData().empty() || !image->xmpData().empty() || !image->iptcData().empty() ||
         !image->xmpPacket().empty();
}

const std::vector<std::string>& AwkwardNames() {
  static const std::vector<std::string> kNames = {
      "照片 一号.jpg",    // CJK and a space
      "émigré café.jpg",  // Latin letters outside ASCII
      "it's & <i>odd<i> \"quoted\".jpg",
      "100% #1 a+b=c?.jpg",  // URL-significant characters
      " leading and trailing .jpg",
      "two.dots.in.name.JPG",
  };
  return kNames;
}

// The rectangle must lie inside the image, or crop throws. Over the whole of an 8 x 8 Quadrants
// each band gives 127.5, since each is 255 in two of the four quarters.
std::vector<double> MeanColour(const VImage& image, int left, int top, int width, int height) {
  VImage area = image.crop(left, top, width, height);
  VImage stats = area.stats();
  std::vector<double> means;
  for (int band = 0; band < area.bands(); ++band) {
    // Row 0 is all bands together; row band + 1 holds the band's figures, column 4 the mean.
    means.push_back(stats.getpoint(4, band + 1)[0]);
  }
  return means;
}

double Ssim(const VImage& a, const VImage& b) {
  auto luminance = [](const VImage& image) {
    return image.colourspace(VIPS_INTERPRETATION_B_W).extract_band(0).cast(VIPS_FORMAT_FLOAT);
  };
  auto window = [](const VImage& image) {
    // Float precision avoids the rounded integer mask, whose error would spoil the small
    // differences taken below.
    return image.gaussblur(1.5, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
  };
  const VImage x = luminance(a), y = luminance(b);
  const VImage mx = window(x), my = window(y);
  // Variance is the mean of the squares minus the square of the mean, within each window; the
  // covariance follows the same pattern.
  const VImage vx = window(x * x) - mx * mx, vy = window(y * y) - my * my;
  const VImage cxy = window(x * y) - mx * my;
  // The constants, 6.5025 and 58.5225, keep the quotient defined where both images are flat or
  // black. Equal images give 1 everywhere; flat black against flat white gives about 0.0001.
  const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
  const VImage map =
      ((mx * my * 2 + c1) * (cxy * 2 + c2)) / ((mx * mx + my * my + c1) * (vx + vy + c2));
  return map.avg();
}

}  // namespace fixtures

#pragma GCC diagnostic pop
