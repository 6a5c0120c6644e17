/*
 * Supplies the inputs and the expectations of the end-to-end tests, around a run of the real
 * command. The constructor names the folders under one temporary folder and writes the photos,
 * keeping a list of the sizes a viewer should see. Run adds the config folder and a fixed message
 * language before it hands over to RunVitrine. ExpectGallery takes such a list, works out each
 * image and thumbnail size from it and compares them with the files on disk. List and photo folder
 * must stay in step, because the number of thumbnails is compared with the length of the list.
 */
#include "CommandFixture.h"

#include <algorithm>

namespace e2e {
namespace fs = std::filesystem;

// Drops the folder as well as the last extension: "more/below.jpg" gives "below". Two photos with
// the same stem in different folders would therefore share one gallery name.
std::string Photo::GalleryName() const { return fs::path(relativePath).stem().string(); }

Size ImageSizeFor(const Photo& photo, int longerSide, bool enlarges) {
  // A longer side equal to the photo's own counts as fitting, so an 800 x 600 photo asked for at
  // 1600 or at 800 keeps its size.
  if (!enlarges && longerSide >= std::max(photo.width, photo.height)) {
    return {photo.width, photo.height};
  }
  const double aspect = double(photo.width) / photo.height;
  // Adding 0.5 before the cast rounds to the nearest pixel: 700 x 500 at 200 has aspect 1.4, and
  // 142.86 becomes 143. A square photo takes the return below, with the same result.
  if (photo.width > photo.height) return {longerSide, int(longerSide / aspect + 0.5)};
  return {int(aspect * longerSide + 0.5), longerSide};
}

Size ThumbnailSizeFor(const Photo& photo, int dimension, bool enlarges) {
  const double aspect = double(photo.width) / photo.height;
  // Truncates where ImageSizeFor rounds: 700 x 500 at 200 gives a height of 142, not 143.
  // ExpectGallery compares thumbnails exactly, so the difference matters.
  Size size{dimension, int(dimension / aspect)};
  // The width is fitted first and upright photos are corrected here: 600 x 800 at 200 gives 200 x
  // 266, which is too high, and so becomes 150 x 200.
  if (size.height > dimension) size = {int(aspect * dimension), dimension};
  if (!enlarges && size.width >= photo.width && size.height >= photo.height) {
    return {photo.width, photo.height};
  }
  return size;
}

std::vector<std::string> InstalledStyleNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(InstalledStyles(), ec)) {
    if (entry.is_directory() && entry.path().filename().string()[0] != '.') {
      names.push_back(entry.path().filename().string());
    }
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

CommandTest::CommandTest() {
  fixtures::StartImages();
  configHome = temp.Path() / "home-config";
  config = temp.Path() / "config";
  photos = temp.Path() / "photos";
  // Only named here: neither this folder nor its parent "out" is created, and tests check that a
  // refused build leaves no "out" behind.
  gallery = temp.Path() / "out" / "gallery";
  photoList = WritePhotos(photos);
}

CommandResult CommandTest::Run(std::vector<std::string> arguments, const RunOptions& options) {
  arguments.push_back("--config");
  arguments.push_back(config.string());
  // The plug-in's messages in English, whatever the machine's locale, unless the test names
  // the locale itself.
  RunOptions pinned = options;
  for (const char* entry : {"LC_ALL=", "LC_MESSAGES=C"}) {
    // The name keeps its equals sign, so that "LC_ALL=" matches that variable and not a longer
    // name. LC_ALL is emptied because a value in it would outrank LC_MESSAGES, including one that
    // a test gives.
    const std::string name = std::string(entry).substr(0, std::string(entry).find('=') + 1);
    const bool isGiven = std::any_of(options.environment.begin(), options.environment.end(),
                                     [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    if (!isGiven) pinned.environment.push_back(entry);
  }
  return RunVitrine(arguments, configHome, pinned);
}

std::vector<Photo> CommandTest::WritePhotos(const fs::path& folder) {
  fs::create_directories(folder / "more");
  auto at = [&](const std::string& name) { return (folder / name).string(); };
  std::vector<Photo> list = {
      {"landscape.jpg", 800, 600}, {"portrait.jpg", 600, 800},  {"turned.jpg", 600, 800},
      {"alpha.png", 400, 300},     {"grey.jpg", 500, 500},      {"deep16.tif", 640, 480},
      {"cmyk.jpg", 480, 640},      {"captioned.jpg", 900, 600}, {"more/below.jpg", 700, 500}};
  fixtures::WriteJpeg(at("landscape.jpg"), 800, 600);
  fixtures::WriteJpeg(at("portrait.jpg"), 600, 800);
  // Stored landscape; the orientation tag turns it upright.
  fixtures::WriteJpeg(at("turned.jpg"), 800, 600, {.quality = 90, .orientation = 6});
  fixtures::WriteRgbaPng(at("alpha.png"), 400, 300, 128);
  fixtures::WriteGrayJpeg(at("grey.jpg"), 500, 500);
  fixtures::WriteTiff16(at("deep16.tif"), 640, 480);
  fixtures::WriteCmykJpeg(at("cmyk.jpg"), 480, 640, true);
  fixtures::WriteJpeg(at("captioned.jpg"), 900, 600);
  fixtures::EmbedCaption(at("captioned.jpg"), fixtures::CaptionField::kIptc, "港口的早晨");
  fixtures::WriteJpeg(at("more/below.jpg"), 700, 500);
  int n = 0;
  for (const std::string& name : fixtures::AwkwardNames()) {
    // Widths run 300, 320, 340 and so on, so each of these photos has a size of its own.
    const int width = 300 + 20 * n++;
    fixtures::WriteJpeg(at(name), width, 200);
    list.push_back({name, width, 200});
  }
  return list;
}

void CommandTest::ExpectGallery(const fs::path& dest, const std::vector<Photo>& expected,
                                int imageSide, int thumbnailSide, bool enlarges) {
  for (const Photo& photo : expected) {
    const std::string file = photo.GalleryName() + ".jpg";
    const fs::path image = dest / "images" / file;
    const fs::path thumbnail = dest / "thumbnails" / file;
    // A failed ASSERT leaves this function only; the calling test goes on with its next statement.
    ASSERT_TRUE(fs::is_regular_file(image)) << image;
    ASSERT_TRUE(fs::is_regular_file(thumbnail)) << thumbnail;
    vips::VImage shown = vips::VImage::new_from_file(image.c_str());
    const Size want = ImageSizeFor(photo, imageSide, enlarges);
    // The build asks for fractional sizes; the engine rounds them to whole pixels.
    EXPECT_NEAR(want.width, shown.width(), 1) << image;
    EXPECT_NEAR(want.height, shown.height(), 1) << image;
    // Holds for the sources with alpha, grey or CMYK pixels too: each gallery image must come out
    // with three bands.
    EXPECT_EQ(3, shown.bands()) << image;
    vips::VImage small = vips::VImage::new_from_file(thumbnail.c_str());
    const Size thumb = ThumbnailSizeFor(photo, thumbnailSide, enlarges);
    EXPECT_EQ(thumb.width, small.width()) << thumbnail;
    EXPECT_EQ(thumb.height, small.height()) << thumbnail;
  }
  // Catches thumbnails of files that should have been skipped, which the loop over the expected
  // photos cannot notice.
  EXPECT_EQ(expected.size(), FileNames(dest / "thumbnails").size());
  const LinkReport links = CheckLinks(dest);
  // Without pages there would be no links to break, and the loop below would pass with nothing
  // checked.
  EXPECT_FALSE(links.pages.empty()) << "no pages in " << dest;
  EXPECT_GT(links.links, 0);
  for (const std::string& broken : links.broken) ADD_FAILURE() << "broken link " << broken;
}

}  // namespace e2e
