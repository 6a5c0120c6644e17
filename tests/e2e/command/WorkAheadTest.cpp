// The work ahead on worker threads gives the gallery that one photo at a time gives, byte for
// byte: over a source of every kind of photo, a first build, a rebuild after some photos and an
// output changed, and a settings change of one output kind.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "CommandFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Every file under folder, by relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // The record of the gallery's files holds their times, which differ from run to run.
    if (!entry.is_regular_file() || entry.path().filename() == "GalleryFiles.txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(entry.path(), folder).string()] = bytes.str();
  }
  return files;
}

void ExpectSameTrees(const fs::path& want, const fs::path& got, const std::string& when) {
  const auto a = Tree(want), b = Tree(got);
  ASSERT_FALSE(a.empty()) << when;
  std::vector<std::string> namesA, namesB;
  for (const auto& [name, bytes] : a) namesA.push_back(name);
  for (const auto& [name, bytes] : b) namesB.push_back(name);
  ASSERT_EQ(namesA, namesB) << when;
  for (const auto& [name, bytes] : a) EXPECT_TRUE(bytes == b.at(name)) << when << ": " << name;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The lines that name a file the build could not use, in order.
std::string Refusals(const CommandResult& result) {
  std::string lines;
  std::istringstream in(result.err);
  for (std::string line; std::getline(in, line);) {
    if (line.find("could not") != std::string::npos) lines += line + "\n";
  }
  return lines;
}

// The summary line without its seconds.
std::string Summary(const CommandResult& result) {
  const size_t at = result.err.rfind(" images, ");
  if (at == std::string::npos) return "";
  const size_t start = result.err.rfind('\n', at) + 1;
  const std::string line = result.err.substr(start, result.err.find('\n', at) - start);
  return line.substr(0, line.rfind(','));
}

class WorkAheadTest : public CommandTest {
 protected:
  void SetUp() override {
    mixed = temp.Path() / "mixed";
    fs::create_directories(mixed / "sub");
    fixtures::WriteJpeg((mixed / "wide.jpg").string(), 1600, 900);
    fixtures::WriteJpeg((mixed / "tall.jpg").string(), 600, 1000, {.orientation = 6});
    fixtures::WriteJpeg((mixed / "small.jpg").string(), 200, 150, {.progressive = true});
    fixtures::WriteJpeg((mixed / "left.JPGL").string(), 800, 600);
    fixtures::WriteJpeg((mixed / "right.jpgr").string(), 640, 480);
    fixtures::WriteJpeg((mixed / "sub" / "deep.jpg").string(), 1200, 1200);
    fixtures::WriteRgbaPng((mixed / "clear.png").string(), 500, 400, 100);
    fixtures::Quadrants(900, 700).webpsave((mixed / "web.webp").c_str());
    // Large enough for a shrink on load; and one cut, refused at its open.
    fixtures::PhotoLike(1800, 1300, 4).webpsave((mixed / "wide.webp").c_str());
    fixtures::PhotoLike(800, 600, 5).webpsave((mixed / "cut.webp").c_str());
    fs::resize_file(mixed / "cut.webp", fs::file_size(mixed / "cut.webp") / 2);
    fixtures::WriteGrayJpeg((mixed / "grey.jpg").string(), 700, 500);
    fixtures::WriteTiff16((mixed / "deep16.tif").string(), 640, 800);
    fixtures::WriteCmykJpeg((mixed / "print.jpg").string(), 500, 500, true);
    fixtures::WriteBitmap((mixed / "lines.png").string(), 300, 200);
    fixtures::WriteMultichannelTiff((mixed / "bands.tif").string(), 300, 300);
    fixtures::WriteTruncatedJpeg((mixed / "cut.jpg").string(), 800, 600, 0.4);
    fixtures::WriteText((mixed / "notes.jpg").string(), "not a photo");
    for (int i = 0; i < 12; ++i) {
      fixtures::WriteJpeg((mixed / ("photo" + std::to_string(i) + ".jpg")).string(), 900 + 40 * i,
                          700 - 20 * i);
    }
  }

  // Builds mixed into dest with jobs threads; gives the result.
  CommandResult Build(const fs::path& dest, int jobs, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"build", mixed.string(), dest.string(), "--jobs",
                                          std::to_string(jobs)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.insert(arguments.end(), {"--config", config.string()});
    return RunVitrine(arguments, configHome, {.environment = {"G_MESSAGES_DEBUG=vitrine"}});
  }

  // Builds both galleries and checks that they are equal and that the threads did the work.
  void BuildBoth(const std::string& when, std::vector<std::string> more = {}) {
    const CommandResult one = Build(sequential, 1, more);
    const CommandResult many = Build(ahead, 8, more);
    ASSERT_EQ(0, one.status) << when << "\n" << one.Describe();
    ASSERT_EQ(0, many.status) << when << "\n" << many.Describe();
    EXPECT_EQ(Summary(one), Summary(many)) << when;
    EXPECT_EQ(Refusals(one), Refusals(many)) << when;
    EXPECT_NE(std::string::npos, Refusals(many).find("could not open cut.webp")) << when;
    EXPECT_EQ(0u, Count(one.out + one.err, "prepared ahead")) << when;
    EXPECT_LT(0u, Count(many.out + many.err, "prepared ahead")) << when << "\n" << many.Describe();
    ExpectSameTrees(sequential, ahead, when);
  }

  fs::path mixed;
  fs::path sequential = temp.Path() / "one";
  fs::path ahead = temp.Path() / "many";
};

TEST_F(WorkAheadTest, GalleriesEqualThoseBuiltOnePhotoAtATime) {
  BuildBoth("first build");

  // Two photos edited since (later than their outputs), and an output gone.
  const auto later = fs::file_time_type::clock::now() + std::chrono::seconds(10);
  fixtures::WriteJpeg((mixed / "photo3.jpg").string(), 1000, 800);
  fs::last_write_time(mixed / "photo3.jpg", later);
  fs::last_write_time(mixed / "clear.png", later);
  for (const fs::path& gallery : {sequential, ahead}) fs::remove(gallery / "images" / "photo7.jpg");
  BuildBoth("rebuild");
  // The edits are in the past now: the next builds must not find the two photos newer than the
  // outputs the rebuild made, however long the rebuilds took, or one gallery would make their
  // images again and the other not.
  const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(mixed / "photo3.jpg", earlier);
  fs::last_write_time(mixed / "clear.png", earlier);

  // Larger thumbnails: only the thumbnails are made again.
  BuildBoth("new thumbnail size", {"--thumb-size", "large"});
  // Another image quality: only the images.
  BuildBoth("new image quality", {"--quality", "9", "--thumb-size", "large"});
}

}  // namespace
}  // namespace e2e
