// Test images made on the spot with libvips and exiv2. Every writer takes the UTF-8 path of the
// file to write (in a folder that the test owns, e.g. testing_support::TempFolder) and returns it.
// The pictures are four coloured quadrants (top left red, top right green, bottom left blue, bottom
// right white) so that a test can tell orientation and colour from a few pixels.
#ifndef VITRINE_TESTS_SUPPORT_IMAGEFIXTURES_H
#define VITRINE_TESTS_SUPPORT_IMAGEFIXTURES_H

#include <string>
#include <vector>
#include <vips/vips8>

namespace fixtures {

// Starts libvips for the fixtures (the engine starts it too; either order is fine).
void StartImages();

// The quadrant picture, 8-bit sRGB, width x height.
vips::VImage Quadrants(int width, int height);
// A picture with the texture of a photograph (smooth shapes and sensor noise), for benchmarks:
// it compresses like a real photo, unlike flat colour. seed varies it.
vips::VImage PhotoLike(int width, int height, int seed);

struct JpegOptions {
  int quality = 90;
  int orientation = 1;  // EXIF orientation 1-8 written with the file
  bool progressive = false;
  int restartInterval = 0;  // MCU rows between restart markers; 0: none
};
std::string WriteJpeg(const std::string& path, int width, int height, JpegOptions options = {});
// Any image as a JPEG (e.g. PhotoLike).
std::string WriteJpeg(const std::string& path, const vips::VImage& image, int quality = 90);
// A CMYK JPEG; with a profile it embeds libvips' CMYK profile, without it has none.
std::string WriteCmykJpeg(const std::string& path, int width, int height, bool withProfile);
// A one-band grayscale JPEG of the quadrants.
std::string WriteGrayJpeg(const std::string& path, int width, int height);
// A PNG whose colour is red everywhere and whose alpha is alpha (0 transparent - 255 opaque).
std::string WriteRgbaPng(const std::string& path, int width, int height, int alpha);
// A 16-bit RGB TIFF of the quadrants.
std::string WriteTiff16(const std::string& path, int width, int height);
// One bit per pixel: black left half, white right half; ".png" or ".tif" decides the format.
std::string WriteBitmap(const std::string& path, int width, int height);
// A five-band 8-bit TIFF: a multichannel image.
std::string WriteMultichannelTiff(const std::string& path, int width, int height);
// Plain text under a name of an image ("notes.jpg").
std::string WriteText(const std::string& path, const std::string& text);
// The first keepFraction of a JPEG of the quadrants: the decoder runs out of data.
std::string WriteTruncatedJpeg(const std::string& path, int width, int height, double keepFraction);

enum class CaptionField { kIptc, kXmp, kExif };
// Writes text (UTF-8) into the file's metadata field with exiv2.
void EmbedCaption(const std::string& path, CaptionField field, const std::string& text);
// Writes an EXIF GPS position (and camera model) into the file, as a phone does.
void EmbedGps(const std::string& path);
// True when the JPEG file at path carries EXIF, XMP, IPTC or GPS metadata (read with exiv2).
bool HasPrivateMetadata(const std::string& path);

// File names that have tripped up hosts: non-ASCII, spaces, quotes, markup and URL characters.
// All can be written in the default ANSI code page.
const std::vector<std::string>& AwkwardNames();

// The structural similarity of two images of one size (1: the same), over their luminance with
// the usual Gaussian window (sigma 1.5 pixels) and constants for 8-bit samples: how alike a
// person finds them, where a mean difference misses blur and blocks.
double Ssim(const vips::VImage& a, const vips::VImage& b);

// Mean of each band over the rectangle.
std::vector<double> MeanColour(const vips::VImage& image, int left, int top, int width, int height);

}  // namespace fixtures

#endif  // VITRINE_TESTS_SUPPORT_IMAGEFIXTURES_H
