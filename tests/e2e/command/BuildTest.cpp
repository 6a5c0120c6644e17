// vitrine build on generated photos: every style, the outputs and their sizes, the links of the
// pages, and what a second build does.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CommandFixture.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// With no styles installed the parameterized builds below simply do not exist, so this test is the
// one that fails then.
TEST(InstalledStylesTest, TheFourStylesAreInstalled) {
  const std::vector<std::string> names = InstalledStyleNames();
  for (const char* style : {"简单", "表格", "垂直画框", "水平画框"}) {
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), style)) << style;
  }
}

// CommandTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class StyleBuildTest : public CommandTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(StyleBuildTest, BuildsACompleteGallery) {
  const CommandResult result =
      Run({"build", photos.string(), gallery.string(), "--style", GetParam()});
  // Fatal, because the checks below would only repeat the failure on a gallery that is not there.
  ASSERT_EQ(0, result.status) << result.Describe();
  ExpectGallery(gallery, photoList);
  // The address of the first page on standard output, the summary on standard error.
  EXPECT_EQ(0u, result.out.rfind("file:///", 0)) << result.Describe();
  // The fixture's destination does not exist before the run, so every photo counts as exported and
  // none as up to date.
  EXPECT_NE(std::string::npos,
            result.err.find(std::to_string(photoList.size()) + " images, " +
                            std::to_string(photoList.size()) + " exported, 0 up to date, 0 failed"))
      << result.Describe();
  // Nothing but the gallery is written beside the photos.
  EXPECT_FALSE(fs::exists(photos / "images"));
}

// gtest evaluates the list when it registers the tests, before any fixture exists, so the styles
// must be in the build tree when the program starts. The tests are numbered by position in the
// sorted list.
INSTANTIATE_TEST_SUITE_P(EveryStyle, StyleBuildTest, ::testing::ValuesIn(InstalledStyleNames()));
// An empty list leaves the suite without instances, which gtest would otherwise report as a
// failure of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StyleBuildTest);

// Names go in the order of the user's collation locale, or of the code page's language where
// that is "C": a Chinese system puts 海边 (hai) before 山景 (shan), the root order after it (by
// code point), and the previous and next links follow.
TEST_F(CommandTest, PhotosAreOrderedAsTheUsersLocaleOrdersThem) {
  fs::remove_all(photos);
  fs::create_directories(photos);
  for (const char* name : {"山景", "海边"}) {
    fixtures::WriteJpeg((photos / (std::string(name) + ".jpg")).string(), 300, 200);
  }
  const struct {
    const char* codePage;
    const char* collation;
    const char* first;
    const char* second;
  } cases[] = {
      {"936", "C", "海边", "山景"},
      {"utf-8", "zh_CN.UTF-8", "海边", "山景"},
      {"utf-8", "C", "山景", "海边"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codePage) + " " + c.collation);
    fs::remove_all(gallery);
    const CommandResult result =
        Run({"build", photos.string(), gallery.string(), "--code-page", c.codePage},
            {.environment = {std::string("LC_ALL=") + c.collation}});
    ASSERT_EQ(0, result.status) << result.Describe();
    // The first photo's page links the second as next; the pages are named in UTF-8 on disk.
    std::ifstream in(gallery / "pages" / (std::string(c.first) + ".htm"), std::ios::binary);
    std::ostringstream page;
    page << in.rdbuf();
    const bool chinese = std::string(c.codePage) == "936";
    testing_support::ScopedCodePage codePage(chinese ? 936 : 65001);
    const std::string text = platform::AnsiToUtf8(page.str());
    // UTF-8 links are %XX escapes, 936 links leave the characters to the browser.
    std::string link = c.second;
    if (!chinese) {
      link.clear();
      for (unsigned char byte : std::string(c.second)) {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", byte);
        link += escape;
      }
    }
    EXPECT_NE(std::string::npos, text.find("rel=\"next\" href=\"" + link + ".htm\"")) << text;
  }
}

TEST_F(CommandTest, PhotosThatShareAGalleryNameAreNamed) {
  // The fixture has already written landscape.jpg. A gallery name drops both folder and extension,
  // so this file and the next one bring the photos called "landscape" to three.
  fixtures::WriteTiff16((photos / "landscape.tif").string(), 300, 200);
  fixtures::WriteJpeg((photos / "more" / "landscape.jpg").string(), 200, 300);
  const CommandResult result = Run({"build", photos.string(), gallery.string()});
  ASSERT_EQ(0, result.status) << result.Describe();
  EXPECT_NE(std::string::npos,
            result.err.find("3 photos share the name \"landscape\" (landscape.jpg, "
                            "landscape.tif, more/landscape.jpg); the gallery shows only one"))
      << result.Describe();
  // The three share one landscape.jpg among the thumbnails, so the two added photos do not raise
  // the count.
  EXPECT_EQ(photoList.size(), FileNames(gallery / "thumbnails").size());
  // The other photos have names of their own.
  EXPECT_EQ(result.err.find("share the name"), result.err.rfind("share the name"))
      << result.Describe();
}

// A photo that is a link in the source (a folder of picks linking into an archive) is the
// user's photo: the gallery shows it, under the link's name.
TEST_F(CommandTest, APhotoLinkedIntoTheSourceIsInTheGallery) {
  const fs::path archive = temp.Path() / "archive";
  fs::create_directories(archive);
  fs::create_symlink(fixtures::WriteJpeg((archive / "IMG_0001.jpg").string(), 300, 200),
                     photos / "pick.jpg");
  const CommandResult result = Run({"build", photos.string(), gallery.string()});
  ASSERT_EQ(0, result.status) << result.Describe();
  EXPECT_EQ(std::string::npos, result.err.find("symbolic link")) << result.Describe();
  EXPECT_EQ(photoList.size() + 1, FileNames(gallery / "thumbnails").size());
  EXPECT_TRUE(fs::is_regular_file(gallery / "images" / "pick.jpg"));
}

TEST_F(CommandTest, FontOptionsSayWhereTheyTakeEffect) {
  // A silent run writes no font into the pages, whatever the options; the user is told.
  const CommandResult result = Run({"build", photos.string(), gallery.string(), "--caption-font",
                                    "2", "--record", (temp.Path() / "fonts.json").string()});
  ASSERT_EQ(0, result.status) << result.Describe();
  EXPECT_NE(std::string::npos, result.err.find("note: The font options are kept in an action"))
      << result.Describe();
  // Run returns only after the command has ended, so the recorded action is complete when it is
  // read here.
  std::ifstream action(temp.Path() / "fonts.json");
  std::stringstream text;
  text << action.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("\"Hvtc\"")) << text.str();

  // The same build without a font option must not print the note, which shows that the option
  // causes it and not the silent run.
  const CommandResult plain = Run({"build", photos.string(), gallery.string()});
  EXPECT_EQ(std::string::npos, plain.err.find("font options")) << plain.Describe();
}

TEST_F(CommandTest, OpenHandsTheAddressToXdgOpenOrSaysWhyNot) {
  // Stand-ins for xdg-open: one that notes its argument, one that finds no browser (status 3).
  const fs::path bin = temp.Path() / "bin";
  // Each script gets a folder of its own, because the runs below choose between them by setting
  // PATH to a single folder. A real xdg-open elsewhere on the machine is then out of reach.
  const fs::path noBrowser = temp.Path() / "no-browser";
  const fs::path noted = temp.Path() / "opened.txt";
  fs::create_directories(bin);
  fs::create_directories(noBrowser);
  // The temporary stream closes the script at the end of the statement, before it is run. The
  // script needs nothing from PATH: /bin/sh is an absolute path and echo is built into the shell.
  // The single quotes keep the noted path one word.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" > '" << noted.string() << "'\n";
  std::ofstream(noBrowser / "xdg-open") << "#!/bin/sh\nexit 3\n";
  for (const fs::path& script : {bin / "xdg-open", noBrowser / "xdg-open"}) {
    // A file made by ofstream has no execute permission, and without it the script could not be
    // started.
    fs::permissions(script, fs::perms::owner_all);
  }
  // These runs call RunVitrine directly to set PATH, so they pass the --config that Run would have
  // added.
  const std::vector<std::string> build = {"build",  photos.string(), gallery.string(),
                                          "--open", "--config",      config.string()};

  const CommandResult opened =
      RunVitrine(build, configHome, {.environment = {"PATH=" + bin.string()}});
  ASSERT_EQ(0, opened.status) << opened.Describe();
  std::ifstream in(noted);
  std::string address;
  std::getline(in, address);
  // getline drops the newline that echo wrote, so it is put back. Equality also demands that
  // standard output holds the address and nothing else.
  EXPECT_EQ(opened.out, address + "\n") << opened.Describe();
  EXPECT_EQ(std::string::npos, opened.err.find("not opened")) << opened.Describe();

  struct Case {
    fs::path path;
    const char* reason;
  };
  // The folder "empty" is never created, so a search of that PATH finds nothing at all, while
  // noBrowser holds a script that starts and fails.
  for (const Case& c : {Case{noBrowser, "found no program to open it with"},
                        Case{temp.Path() / "empty", "xdg-open (of xdg-utils) was not found"}}) {
    const CommandResult result =
        RunVitrine(build, configHome, {.environment = {"PATH=" + c.path.string()}});
    // The gallery is there all the same; the user learns what to open.
    EXPECT_EQ(0, result.status) << result.Describe();
    EXPECT_NE(std::string::npos, result.err.find(c.reason)) << result.Describe();
    // The address noted in the first run still applies, because all three runs build the same
    // gallery.
    EXPECT_NE(std::string::npos, result.err.find("open " + address + " in a browser"))
        << result.Describe();
  }
}

// Each test starts from a finished first build and compares a later build with the stamps taken
// here. Images and thumbnails are compared through before, pages through pagesBefore.
class RebuildTest : public CommandTest {
 protected:
  void SetUp() override {
    const CommandResult first = Run({"build", photos.string(), gallery.string()});
    // A fatal failure in SetUp makes gtest skip the test body, so no test compares against a
    // missing gallery.
    ASSERT_EQ(0, first.status) << first.Describe();
    // Taken before the pages are dated back, so it holds the stamps exactly as the build left
    // them.
    before = Stamps(gallery);
    // Pages rewritten within the same clock tick would look untouched: date them back.
    for (const fs::path& page : CheckLinks(gallery).pages) {
      fs::last_write_time(page, fs::last_write_time(page) - std::chrono::hours(1));
    }
    pagesBefore = Stamps(gallery);
  }

  // The exported outputs whose stamps changed since the first build.
  std::vector<std::string> Changed(const std::string& folder) {
    std::vector<std::string> changed;
    // The walk covers the files that are there now: a new file counts as changed, a deleted one is
    // not reported.
    for (const auto& [name, stamp] : Stamps(gallery / folder)) {
      // The keys of before are relative to the gallery, those of this walk to the folder, so
      // "a.jpg" in images is looked up as "images/a.jpg".
      auto it = before.find(folder + "/" + name);
      if (it == before.end() || !(it->second == stamp)) changed.push_back(name);
    }
    return changed;
  }

  std::map<std::string, FileStamp> before;       // after the first build
  std::map<std::string, FileStamp> pagesBefore;  // the same, pages dated back
};

TEST_F(RebuildTest, NothingChangedExportsNothingAndRewritesOnlyThePagesThatDiffer) {
  // One page no longer holds what the build makes of it; the others do, and are left alone.
  const fs::path spoiled = gallery / "pages" / "alpha.htm";
  const std::string made = FileBytes(spoiled);
  { std::ofstream(spoiled, std::ios::binary | std::ios::trunc) << "spoiled"; }
  const auto spoiledTime = fs::last_write_time(spoiled);

  const CommandResult second = Run({"build", photos.string(), gallery.string()});
  ASSERT_EQ(0, second.status) << second.Describe();
  EXPECT_NE(std::string::npos,
            second.err.find("0 exported, " + std::to_string(photoList.size()) + " up to date"))
      << second.Describe();
  std::vector<std::string> jpegs;
  for (const char* folder : {"images", "thumbnails"}) {
    for (const std::string& name : Changed(folder)) {
      if (fs::path(name).extension() == ".jpg") jpegs.push_back(std::string(folder) + "/" + name);
    }
  }
  EXPECT_TRUE(jpegs.empty()) << "rewritten: " << ::testing::PrintToString(jpegs);
  EXPECT_EQ(made, FileBytes(spoiled));
  EXPECT_NE(spoiledTime, fs::last_write_time(spoiled));
  // The pages left alone are the build's all the same: none is taken away, and the gallery's
  // record still names each with its images.
  ExpectGallery(gallery, photoList);
  const std::string record = FileBytes(gallery / "GalleryFiles.txt");
  for (const fs::path& page : CheckLinks(gallery).pages) {
    const std::string name = fs::relative(page, gallery).string();
    EXPECT_NE(std::string::npos, record.find(" " + name + "\n")) << name << " not recorded";
    if (page == spoiled) continue;
    EXPECT_EQ(pagesBefore.at(name).written, fs::last_write_time(page)) << name << " rewritten";
  }
  EXPECT_NE(std::string::npos, record.find(" images/alpha.jpg\n")) << record;
}

TEST_F(RebuildTest, ASettingChangeReexportsOnlyWhatItAffects) {
  const CommandResult thumbs =
      Run({"build", photos.string(), gallery.string(), "--thumb-size", "large"});
  ASSERT_EQ(0, thumbs.status) << thumbs.Describe();
  ExpectGallery(gallery, photoList, 1600, 100);
  EXPECT_EQ(photoList.size(), Changed("thumbnails").size());
  for (const std::string& name : Changed("images")) {
    EXPECT_NE(".jpg", fs::path(name).extension()) << name << " re-exported for a thumbnail change";
  }

  before = Stamps(gallery);
  const CommandResult quality =
      Run({"build", photos.string(), gallery.string(), "--thumb-size", "large", "--quality", "9"});
  ASSERT_EQ(0, quality.status) << quality.Describe();
  EXPECT_TRUE(Changed("thumbnails").empty()) << ::testing::PrintToString(Changed("thumbnails"));
  size_t reexported = 0;
  for (const std::string& name : Changed("images"))
    reexported += fs::path(name).extension() == ".jpg";
  EXPECT_EQ(photoList.size(), reexported);
}

}  // namespace
}  // namespace e2e
