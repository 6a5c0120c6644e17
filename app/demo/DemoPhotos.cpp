/*
 * Paints a fixed set of landscapes with libvips, saves them as JPEG or PNG and embeds captions
 * with Exiv2. Recipes ties each photo's description to a Scene, which sets the colours and shapes,
 * and a Kind, which sets how the picture is stored. MakeDemoPhotos walks the recipes and has Make
 * paint, save and caption one file at a time, while DemoPhotoList hands out the descriptions
 * alone. Exceptions thrown while a photo is made are caught in MakeDemoPhotos and returned as a
 * status.
 */
#include "demo/DemoPhotos.h"

#include <exiv2/exiv2.hpp>
#include <system_error>
#include <vips/vips8>

namespace app {
namespace fs = std::filesystem;
using vips::VImage;
namespace {

using Color = std::vector<double>;

// One painted scene: a sky fading from top to horizon, a sun with its glow, two rows of hills
// and a little grain, as a viewer would take for a photo at thumbnail size.
struct Scene {
  // Red, green and blue from 0 to 255. Paint reads three entries of each, so a shorter list would
  // be read past its end.
  Color skyTop, skyHorizon, sun, farHills, nearHills;
  double sunX, sunY, sunRadius;  // fractions of the width and height
  // Measured from the top, so the larger nearLevel puts the near hills lower in the picture.
  double farLevel, nearLevel;    // hill lines, fractions of the height
  double waves;                  // hill periods across the picture
};

// Builds the picture in layers, each covering the one before: sky, glow, sun disc, far hills, near
// hills, then grain over everything. libvips works on demand, so most of the pixel work happens
// when the caller saves the result.
VImage Paint(const Scene& s, int width, int height) {
  // Each pixel holds its own coordinates, x in band 0 and y in band 1, so the shapes below are
  // plain arithmetic on whole images.
  VImage xyz = VImage::xyz(width, height).cast(VIPS_FORMAT_FLOAT);
  VImage x = xyz[0];
  VImage y = xyz[1];
  VImage t = y / height;

  Color slope(3), base(3);
  for (int b = 0; b < 3; ++b) {
    slope[b] = s.skyHorizon[b] - s.skyTop[b];
    base[b] = s.skyTop[b];
  }
  // Three factors applied to the one-band t give a three-band image. Red in kSunset runs from 40
  // at the top towards 250 at the bottom and is 40 + 0.5 * 210 = 145 halfway.
  VImage sky = t.linear(slope, base);

  const double cx = s.sunX * width, cy = s.sunY * height, r = s.sunRadius * height;
  VImage distance = ((x - cx) * (x - cx) + (y - cy) * (y - cy)).pow(0.5);
  // 1 at the sun's centre, falling to 0 at four radii. Beyond that it would turn negative and
  // darken the sky, hence the limit at 0.
  VImage glow = 1.0 - distance / (r * 4);
  glow = (glow < 0).ifthenelse(0.0, glow);
  Color sunGain(3);
  // What the glow adds at full strength: a sun channel of 255 adds (255 - 128) * 0.8 = 101.6. A
  // channel below 128 would darken the sky instead.
  for (int b = 0; b < 3; ++b) sunGain[b] = (s.sun[b] - 128) * 0.8;
  sky = sky + glow.linear(sunGain, Color{0, 0, 0});
  sky = (distance < r).ifthenelse(s.sun, sky);

  // The sine of libvips takes degrees. With 1.5 waves over 1600 pixels, each pixel advances 540 /
  // 1600 = 0.3375 degrees.
  const double degreesPerPixel = 360.0 * s.waves / width;
  // The y of the ridge for each column: in kSunset at a height of 1067 it swings about 53 pixels
  // either side of 661.5.
  VImage farLine = (x * degreesPerPixel).sin() * (0.05 * height) + s.farLevel * height;
  // A different wavelength, an offset of 70 degrees and a finer second wave keep this ridge from
  // running parallel to the far one.
  VImage nearLine = (x * (degreesPerPixel * 0.6) + 70).sin() * (0.07 * height) +
                    ((x * degreesPerPixel * 2.3).sin() * (0.015 * height)) + s.nearLevel * height;
  Color shade(3);
  // Darkens the near hills towards the bottom edge, where about 65% of their colour is left.
  for (int b = 0; b < 3; ++b) shade[b] = -0.35 * s.nearHills[b];
  VImage nearFill = t.linear(shade, s.nearHills);
  VImage image = (y > farLine).ifthenelse(s.farHills, sky);
  // Has to follow the far hills, so that the near ridge hides them where the two overlap.
  image = (y > nearLine).ifthenelse(nearFill, image);

  VImage grain =
      VImage::gaussnoise(width, height, VImage::option()->set("mean", 0.0)->set("sigma", 5.0));
  // The noise has one band, which is added to all three colours alike, so it varies brightness and
  // not hue. The sums can leave 0 to 255 and are limited next.
  image = image + grain;
  image = (image < 0).ifthenelse(0.0, image);
  image = (image > 255).ifthenelse(255.0, image);
  // The arithmetic leaves no reliable colour tag, so the bands are declared to be sRGB; the
  // greyscale conversion in Make starts from that tag.
  return image.cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The values follow the order of Scene's members: five colours, then sunX, sunY and sunRadius, the
// far and near levels, and waves.
const Scene kSunset{{40, 40, 110},
                    {250, 150, 80},
                    {255, 230, 150},
                    {120, 70, 90},
                    {50, 30, 50},
                    0.7,
                    0.55,
                    0.07,
                    0.62,
                    0.78,
                    1.5};
const Scene kMorning{{90, 160, 230},
                     {210, 230, 245},
                     {255, 255, 230},
                     {110, 140, 170},
                     {60, 120, 60},
                     0.25,
                     0.25,
                     0.05,
                     0.55,
                     0.72,
                     2.0};
const Scene kAlpine{{20, 70, 160},
                    {170, 210, 240},
                    {255, 250, 240},
                    {200, 210, 230},
                    {70, 90, 110},
                    0.8,
                    0.15,
                    0.04,
                    0.45,
                    0.7,
                    3.0};
const Scene kForest{{120, 170, 150},
                    {220, 235, 200},
                    {255, 250, 210},
                    {60, 110, 70},
                    {20, 60, 30},
                    0.5,
                    0.3,
                    0.06,
                    0.5,
                    0.65,
                    4.0};
const Scene kNight{{5, 5, 25}, {40, 40, 90}, {240, 240, 220}, {25, 25, 45}, {10, 10, 20},
                   0.3,        0.2,          0.035,           0.68,         0.82,
                   2.5};
const Scene kDesert{{120, 170, 220},
                    {250, 220, 170},
                    {255, 245, 200},
                    {210, 150, 90},
                    {170, 110, 60},
                    0.15,
                    0.35,
                    0.06,
                    0.6,
                    0.75,
                    1.0};

enum class Kind { kJpeg, kGrey, kSideways, kPngAlpha };

// scene points at one of the constants above, which live as long as the program; several recipes
// may share one.
struct Recipe {
  DemoPhoto photo;
  const Scene* scene;
  Kind kind;
};

// File names must differ: MakeDemoPhotos skips a name that is already in the folder, so a second
// recipe with the same name would never be painted.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {{"sunset-over-the-bay.jpg", 1600, 1067, ""}, &kSunset, Kind::kJpeg},
      {{"harbour-morning.jpg", 1600, 1067, "清晨的港口，渔船正要出海"}, &kMorning, Kind::kJpeg},
      {{"alpine-lake.jpg", 1500, 1000, ""}, &kAlpine, Kind::kJpeg},
      {{"forest-path.jpg", 1000, 1500, ""}, &kForest, Kind::kJpeg},
      {{"night-ridge.jpg", 1600, 900, ""}, &kNight, Kind::kJpeg},
      {{"desert-dunes.jpg", 1200, 1200, ""}, &kDesert, Kind::kJpeg},
      {{"tower-at-noon.jpg", 900, 1400, ""}, &kDesert, Kind::kSideways},
      {{"fog-in-the-valley.jpg", 1400, 933, ""}, &kAlpine, Kind::kGrey},
      {{"sticker.png", 800, 800, ""}, &kMorning, Kind::kPngAlpha},
      {{"海边 日落 #2 & 朋友's.jpg", 1600, 1067, ""}, &kSunset, Kind::kJpeg},
  };
  return recipes;
}

// Edits a file that is already saved. The existing metadata is read first so that writing it back
// keeps the other tags.
void WriteCaption(const fs::path& file, const std::string& caption) {
  std::unique_ptr<Exiv2::Image> image = Exiv2::ImageFactory::open(file.string());
  image->readMetadata();
  // IPTC texts are UTF-8 when the coded character set says so.
  image->iptcData()["Iptc.Envelope.CharacterSet"] = "\x1b%G";
  image->iptcData()["Iptc.Application2.Caption"] = caption;
  // The "lang=" prefix is how Exiv2 takes the language of a text that may have several
  // translations.
  image->xmpData()["Xmp.dc.description"] = "lang=x-default " + caption;
  image->writeMetadata();
}

void Make(const Recipe& recipe, const fs::path& file) {
  const DemoPhoto& photo = recipe.photo;
  switch (recipe.kind) {
    case Kind::kJpeg:
      Paint(*recipe.scene, photo.width, photo.height)
          .jpegsave(file.c_str(), VImage::option()->set("Q", 88));
      break;
    case Kind::kGrey:
      Paint(*recipe.scene, photo.width, photo.height)
          .colourspace(VIPS_INTERPRETATION_B_W)
          .jpegsave(file.c_str(), VImage::option()->set("Q", 88));
      break;
    case Kind::kSideways: {
      // Stored landscape, shown portrait: a viewer turns it by the tag.
      VImage stored = Paint(*recipe.scene, photo.width, photo.height).rot270().copy();
      stored.set("orientation", 6);
      stored.jpegsave(file.c_str(), VImage::option()->set("Q", 88));
      break;
    }
    case Kind::kPngAlpha: {
      VImage picture = Paint(*recipe.scene, photo.width, photo.height);
      VImage xyz = VImage::xyz(photo.width, photo.height).cast(VIPS_FORMAT_FLOAT);
      // Used as the centre both across and down, so the disc is centred only in a square picture.
      const double c = photo.width / 2.0;
      VImage d = ((xyz[0] - c) * (xyz[0] - c) + (xyz[1] - c) * (xyz[1] - c)).pow(0.5);
      // An opaque disc with a soft edge on a transparent ground.
      VImage alpha = (c * 0.9 - d) * 16;
      alpha = (alpha < 0).ifthenelse(0.0, alpha);
      alpha = (alpha > 255).ifthenelse(255.0, alpha);
      picture.bandjoin(alpha.cast(VIPS_FORMAT_UCHAR)).pngsave(file.c_str());
      break;
    }
  }
  // Comes after the save, since WriteCaption opens the finished file.
  if (!photo.caption.empty()) WriteCaption(file, photo.caption);
}

}  // namespace

// Copied from Recipes once, on the first call, so the list and the files written keep the same
// names and order.
const std::vector<DemoPhoto>& DemoPhotoList() {
  static const std::vector<DemoPhoto> photos = [] {
    std::vector<DemoPhoto> list;
    for (const Recipe& recipe : Recipes()) list.push_back(recipe.photo);
    return list;
  }();
  return photos;
}

host::Status MakeDemoPhotos(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return host::Status::IoError("create the folder", folder.string(), ec.value());
  for (const Recipe& recipe : Recipes()) {
    const fs::path file = folder / recipe.photo.fileName;
    // Only the name is looked at; whatever the existing file contains, it is left as it is.
    if (fs::exists(file, ec)) continue;
    // Written beside its place and renamed in, so an interrupted demo leaves no broken photo.
    const fs::path partial = folder / (".partial-" + file.filename().string());
    try {
      Make(recipe, partial);
      // Both names are in one folder, so this is a plain rename within a file system and the photo
      // appears under its final name complete.
      fs::rename(partial, file);
    } catch (const std::exception& e) {
      // The error_code form does not throw, so a failed clean-up cannot hide the first error. The
      // return stops at this photo; those already renamed stay and are skipped on the next run.
      fs::remove(partial, ec);
      return host::Status::EngineError("could not make the sample photo " + file.string() + ": " +
                                       e.what());
    }
  }
  return host::Status::Ok();
}

}  // namespace app
