// Ctrl-C in the middle of a build: the status says cancelled, and nothing the cut-short build
// wrote passes later for an output made with the gallery's recorded settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "CommandFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The inode of every file in folder, by name. Safe while a build adds and removes files there.
std::map<std::string, ino_t> Inodes(const fs::path& folder) {
  std::map<std::string, ino_t> inodes;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (stat(it->path().c_str(), &st) == 0) inodes[it->path().filename().string()] = st.st_ino;
  }
  return inodes;
}

// Each case runs one photo at a time and with work ahead on eight threads.
class InterruptTest : public CommandTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // Enough photos that a build is still busy when the signal lands.
    many = temp.Path() / "many";
    fs::create_directories(many);
    for (int i = 0; i < 60; ++i) {
      const fs::path file = many / ("photo" + std::to_string(100 + i) + ".jpg");
      fixtures::WriteJpeg(file.string(), 1600, 1200);
    }
  }

  // The bytes of every gallery image, by name.
  std::map<std::string, std::string> Images() const {
    std::map<std::string, std::string> images;
    for (const std::string& name : FileNames(gallery / "images")) {
      if (fs::path(name).extension() == ".jpg") images[name] = Contents(gallery / "images" / name);
    }
    return images;
  }

  // The build's command line with the case's jobs.
  std::vector<std::string> Build(std::vector<std::string> more = {}) const {
    std::vector<std::string> arguments = {"build", many.string(), gallery.string(), "--jobs",
                                          std::to_string(GetParam())};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }

  fs::path many;
};

TEST_P(InterruptTest, ACancelledRebuildLeavesNothingThatPassesForUpToDate) {
  const CommandResult first = Run(Build());
  ASSERT_EQ(0, first.status) << first.Describe();
  const std::map<std::string, std::string> atDefaults = Images();
  const std::map<std::string, ino_t> inodes = Inodes(gallery / "images");

  // Another quality, cut short once its first image has been written again.
  RunOptions interrupt;
  interrupt.interruptWhen = [&] {
    // Saves are renamed into place, so a new inode is a finished image, and a new name is one
    // written and waiting for its rename: the renames are done on a thread of their own, and
    // on a busy machine they can all come at the end of the build.
    for (const auto& [name, inode] : Inodes(gallery / "images")) {
      auto it = inodes.find(name);
      if (it == inodes.end() || it->second != inode) return true;
    }
    return false;
  };
  const CommandResult cut =
      RunVitrine(Build({"--quality", "11", "--config", config.string()}), configHome, interrupt);
  ASSERT_EQ(130, cut.status) << cut.Describe();
  EXPECT_NE(std::string::npos, cut.err.find("cancelled")) << cut.Describe();

  // The gallery still records the default settings: a build with them must not keep an image
  // made at the other quality.
  const CommandResult again = Run(Build());
  ASSERT_EQ(0, again.status) << again.Describe();
  const std::map<std::string, std::string> after = Images();
  ASSERT_EQ(atDefaults.size(), after.size());
  for (const auto& [name, bytes] : atDefaults) {
    EXPECT_TRUE(after.at(name) == bytes) << name << " is not the image made at the defaults";
  }
}

TEST_P(InterruptTest, ACancelledFirstBuildLeavesNoFoldersBehind) {
  const CommandResult cut =
      RunVitrine(Build({"--config", config.string()}), configHome,
                 {.interruptWhen = [&] { return !Inodes(gallery / "images").empty(); }});
  ASSERT_EQ(130, cut.status) << cut.Describe();
  EXPECT_FALSE(fs::exists(temp.Path() / "out")) << cut.Describe();
}

INSTANTIATE_TEST_SUITE_P(Jobs, InterruptTest, ::testing::Values(1, 8));

}  // namespace
}  // namespace e2e
