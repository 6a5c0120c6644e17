// A gallery built again: it starts from the settings of its last build, holds only what
// belongs to its photos (never a file of the user's), and asks before it takes another source.
#include <fstream>
#include <sstream>

#include "CommandFixture.h"

namespace e2e {
namespace {
namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A file that cannot be opened gives an empty string, in which Has finds no text.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a source of three small photos. The tests build it into the gallery, change the
// source or the options, and build into the same gallery again, so the order of builds within a
// test matters.
class KeptGalleryTest : public CommandTest {
 protected:
  void SetUp() override {
    source = temp.Path() / "shoot";
    fs::create_directories(source);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      fixtures::WriteJpeg((source / name).string(), 64, 48);
    }
  }

  // An empty from means the fixture's own source. The options follow the two paths on the command
  // line.
  CommandResult Build(std::vector<std::string> options = {}, const fs::path& from = {}) {
    std::vector<std::string> arguments = {"build", (from.empty() ? source : from).string(),
                                          gallery.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Run(arguments);
  }

  bool InGallery(const std::string& relative) const { return fs::exists(gallery / relative); }

  fs::path source;
};

TEST_F(KeptGalleryTest, ARebuildWithoutOptionsKeepsTheSettingsAndRemovesWhatNoPhotoNeeds) {
  const CommandResult first =
      Build({"--style", "垂直画框", "--site-name", "Memory Lane", "--thumb-size", "40"});
  ASSERT_EQ(0, first.status) << first.Describe();
  EXPECT_TRUE(Has(first.err,
                  "the command's default settings (1600 px images, 200 px thumbnails), "
                  "with the options given"))
      << first.Describe();
  ASSERT_TRUE(InGallery("FrameSet.htm"));
  // The user's own files, one of them where the gallery's images go.
  std::ofstream(gallery / "notes.txt") << "mine";
  std::ofstream(gallery / "images" / "logo.png") << "mine";
  fs::remove(source / "b.jpg");

  const CommandResult second = Build();
  ASSERT_EQ(0, second.status) << second.Describe();
  EXPECT_TRUE(Has(second.err, "2 images, 0 exported, 2 up to date")) << second.Describe();
  // The photo's page, image, thumbnail and the thumbnail's copy at twice the size.
  EXPECT_TRUE(Has(second.err, ", 4 removed, settings of the last build")) << second.Describe();
  EXPECT_TRUE(Has(ReadAll(gallery / "index.htm"), "Memory Lane"));
  EXPECT_TRUE(InGallery("FrameSet.htm")) << "the style was kept";
  for (const char* gone :
       {"images/b.jpg", "thumbnails/b.jpg", "thumbnails-2x/b.jpg", "pages/b.htm"}) {
    EXPECT_FALSE(InGallery(gone)) << gone;
  }
  for (const char* kept : {"images/a.jpg", "thumbnails/c.jpg", "notes.txt", "images/logo.png"}) {
    EXPECT_TRUE(InGallery(kept)) << kept;
  }
  EXPECT_TRUE(CheckLinks(gallery).broken.empty());

  // An option given replaces only its own setting: the frame set goes with the frame style.
  const CommandResult table = Build({"--style", "表格"});
  ASSERT_EQ(0, table.status) << table.Describe();
  EXPECT_TRUE(Has(table.err, "removed, settings of the last build, with the options given"))
      << table.Describe();
  EXPECT_FALSE(InGallery("FrameSet.htm"));
  EXPECT_TRUE(Has(ReadAll(gallery / "index.htm"), "Memory Lane"));
  EXPECT_TRUE(InGallery("notes.txt"));

  // --defaults starts afresh; the images are made again at the default sizes.
  const CommandResult fresh = Build({"--defaults"});
  ASSERT_EQ(0, fresh.status) << fresh.Describe();
  EXPECT_TRUE(Has(fresh.err, "2 exported")) << fresh.Describe();
  EXPECT_TRUE(Has(fresh.err, "(--defaults)")) << fresh.Describe();
  EXPECT_FALSE(Has(ReadAll(gallery / "index.htm"), "Memory Lane"));
  // Nothing of it went into the published folder.
  for (const auto& entry : fs::recursive_directory_iterator(gallery)) {
    EXPECT_NE(".json", entry.path().extension()) << entry.path();
  }
}

// An album build is remembered like any setting: the next build makes the albums again, with
// nothing to export, until --no-albums makes one gallery of every photo, subfolders and all.
TEST_F(KeptGalleryTest, AlbumsAreRememberedUntilNoAlbums) {
  fs::create_directories(source / "trip");
  fixtures::WriteJpeg((source / "trip" / "d.jpg").string(), 64, 48);
  ASSERT_EQ(0, Build({"--albums"}).status);
  ASSERT_TRUE(InGallery("trip/images/d.jpg"));

  const CommandResult again = Build();
  ASSERT_EQ(0, again.status) << again.Describe();
  EXPECT_TRUE(Has(again.err, "3 images, 0 exported")) << again.err;
  EXPECT_TRUE(Has(again.err, "; 1 album below the top: 1 image, 0 exported")) << again.err;

  const CommandResult one = Build({"--no-albums"});
  ASSERT_EQ(0, one.status) << one.Describe();
  EXPECT_FALSE(Has(one.err, "album")) << one.err;
  EXPECT_TRUE(InGallery("images/d.jpg")) << "the subfolder's photo is in the one gallery";
  EXPECT_FALSE(Has(ReadAll(gallery / "index.htm"), "trip/index.htm"));
  EXPECT_TRUE(Has(Build().err, "4 images, 0 exported")) << "and one gallery it stays";
}

TEST_F(KeptGalleryTest, NothingIsRemovedAfterAFailedBuildOrWithKeepRemoved) {
  // One photo to an index page, so the third photo is what brings index_3.htm into being.
  ASSERT_EQ(0, Build({"--rows", "1", "--columns", "1"}).status);
  ASSERT_TRUE(InGallery("index_3.htm"));
  fs::remove(source / "c.jpg");
  // A style without templates, refused: no pages, nothing removed.
  const fs::path styles = temp.Path() / "styles";
  // Works on a copy, so that the empty style folder is not added to the installed styles.
  fs::copy(InstalledStyles(), styles, fs::copy_options::recursive);
  fs::create_directories(styles / "残缺");
  const CommandResult failed = Build({"--styles", styles.string(), "--style", "残缺", "--no"});
  EXPECT_EQ(1, failed.status) << failed.Describe();
  // The photo c is already gone from the source, so its files would have been removed had this
  // build succeeded.
  EXPECT_TRUE(InGallery("index_3.htm"));
  EXPECT_TRUE(InGallery("images/c.jpg"));

  const CommandResult kept = Build({"--keep-removed"});
  ASSERT_EQ(0, kept.status) << kept.Describe();
  // The four are c's image, thumbnail and page, and index_3.htm, which two photos no longer fill.
  EXPECT_TRUE(Has(kept.err, "4 files of no photo kept (--keep-removed)")) << kept.Describe();
  EXPECT_TRUE(InGallery("index_3.htm"));

  const CommandResult tidied = Build();
  ASSERT_EQ(0, tidied.status) << tidied.Describe();
  // The same four files go now: a build with --keep-removed must leave them known as the gallery's
  // own, or this one would not remove them.
  EXPECT_TRUE(Has(tidied.err, ", 4 removed")) << tidied.Describe();
  EXPECT_FALSE(InGallery("index_3.htm"));
  EXPECT_FALSE(InGallery("pages/c.htm"));
  EXPECT_TRUE(CheckLinks(gallery).broken.empty());
}

// The first test shows an unchanged FrameSet.htm being removed when the style changes. Here the
// user has overwritten it, so the change of style must leave it alone.
TEST_F(KeptGalleryTest, AFileTheUserChangedIsNoLongerTheGallerys) {
  ASSERT_EQ(0, Build({"--style", "水平画框"}).status);
  std::ofstream(gallery / "FrameSet.htm") << "<p>my own frames, much changed</p>";
  ASSERT_EQ(0, Build({"--style", "简单"}).status);
  EXPECT_TRUE(InGallery("FrameSet.htm"));
}

TEST_F(KeptGalleryTest, AnotherSourceIsBuiltOnlyWhenAnsweredYesAndThenMakesEveryImage) {
  ASSERT_EQ(0, Build().status);
  // Another shoot with the same names, older than the gallery's images.
  const fs::path other = temp.Path() / "other shoot";
  fs::create_directories(other);
  for (const char* name : {"a.jpg", "b.jpg"}) {
    fixtures::WriteJpeg((other / name).string(), 48, 64);
    // Each photo is dated a day before its namesake in the first source. Judged by time alone the
    // gallery's images would look up to date, so only the change of source can cause the exports
    // expected below.
    fs::last_write_time(other / name, fs::last_write_time(source / name) - std::chrono::hours(24));
  }
  // Without an answer on the command line the build is refused just as with --no.
  for (const std::vector<std::string>& answer : {std::vector<std::string>{}, {"--no"}}) {
    const CommandResult refused = Build(answer, other);
    EXPECT_EQ(2, refused.status) << refused.Describe();
    // The message must name the source recorded in the gallery, not the one just given.
    EXPECT_TRUE(Has(refused.err, "was built from " + source.string())) << refused.Describe();
  }
  const CommandResult yes = Build({"--yes"}, other);
  ASSERT_EQ(0, yes.status) << yes.Describe();
  EXPECT_TRUE(Has(yes.err, "2 images, 2 exported")) << yes.Describe();
  // The other shoot has no c.jpg, so the first source's image of that name goes.
  EXPECT_FALSE(InGallery("images/c.jpg"));
  // Now it is that source's gallery.
  const CommandResult again = Build({}, other);
  EXPECT_EQ(0, again.status) << again.Describe();
  // Runs without --yes: status 0 shows that the answered build recorded the new source, and no
  // exports that its images now count as up to date.
  EXPECT_TRUE(Has(again.err, "0 exported")) << again.Describe();
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The reopened unnamed namespace is the same one within this source file, so the fixture above is
// in reach.
TEST_F(KeptGalleryTest, APhotoWhoseOutputNameCannotBeMadeIsSkippedAndLongNamesThatFitBuild) {
  // 255 bytes: the longest name the file system holds; its image would need 257.
  const std::string name = std::string(253, 'z') + ".t";
  // The image name ends in ".jpg" in place of ".t": 253 + 4 = 257 bytes, two over the limit.
  fs::copy_file(source / "a.jpg", source / name);
  // 250 bytes, whose outputs fit.
  const std::string fits = std::string(246, 'y');
  fs::copy_file(source / "a.jpg", source / (fits + ".jpg"));
  const CommandResult result = Build();
  // One photo that cannot have an output is left out without failing the build, and the others are
  // still made.
  EXPECT_EQ(0, result.status) << result.Describe();
  for (const std::string& kept :
       std::vector<std::string>{"images/a.jpg", "images/b.jpg", "images/c.jpg", "pages/c.htm",
                                "images/" + fits + ".jpg", "thumbnails/" + fits + ".jpg"}) {
    EXPECT_TRUE(InGallery(kept)) << kept;
  }
  // The skipped photo must leave no link behind to an image or page that was never written.
  EXPECT_TRUE(CheckLinks(gallery).broken.empty());
}

}  // namespace
}  // namespace e2e
