// The fixture of the command's end-to-end tests: a temporary folder with a config home, a
// folder of generated photos of every kind the gallery must cope with, and helpers that run the
// command on them and check the gallery it made.
#ifndef VITRINE_TESTS_E2E_COMMAND_FIXTURE_H
#define VITRINE_TESTS_E2E_COMMAND_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "GalleryChecks.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace e2e {

// A source photo and the size a viewer sees (after its orientation tag).
struct Photo {
  std::string relativePath;  // under the photo folder, UTF-8
  int width = 0;
  int height = 0;
  // The gallery's name for it: the file name without its extension.
  std::string GalleryName() const;
};

// The size of a gallery image of a photo, and of its thumbnail, as the build computes them;
// a photo that is not enlarged keeps its own size where it is not larger.
struct Size {
  int width = 0;
  int height = 0;
};
Size ImageSizeFor(const Photo& photo, int longerSide, bool enlarges = false);
Size ThumbnailSizeFor(const Photo& photo, int dimension, bool enlarges = false);

// Names of the installed styles.
std::vector<std::string> InstalledStyleNames();

class CommandTest : public ::testing::Test {
 protected:
  CommandTest();

  // Runs vitrine with arguments and the fixture's --config folder.
  CommandResult Run(std::vector<std::string> arguments, const RunOptions& options = {});
  // Writes the standard set of photos into folder; gives them.
  std::vector<Photo> WritePhotos(const std::filesystem::path& folder);

  // Asserts that gallery holds an image and a thumbnail of every photo with the sizes of the
  // given settings (by default those of a new gallery), and that every link of its pages
  // resolves.
  void ExpectGallery(const std::filesystem::path& gallery, const std::vector<Photo>& photos,
                     int imageSide = 1600, int thumbnailSide = 200, bool enlarges = false);

  testing_support::TempFolder temp;
  std::filesystem::path configHome;  // XDG_CONFIG_HOME of the runs
  std::filesystem::path config;      // their --config folder
  std::filesystem::path photos;      // the standard photo folder
  std::filesystem::path gallery;     // a destination that does not exist yet
  std::vector<Photo> photoList;
};

}  // namespace e2e

#endif  // VITRINE_TESTS_E2E_COMMAND_FIXTURE_H
