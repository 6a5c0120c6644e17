/*
 * Runs whole gallery builds on temporary folders with a player that records host events, and
 * judges each by the events played, the files on disk and the alerts shown. A test fills the
 * source folder, adjusts the settings, calls BuildGallery and reads the outcome through the
 * fixture's helpers. Settings, events, alerts and the destination carry over from one build to the
 * next within a test, so events are cleared where a later build is judged by itself. A result of 0
 * covers builds that ended normally, even with nothing to show; refusals give 999, an unwritable
 * file gives -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gallery/BuildGallery.h"
#include "settings/AlbumPlace.h"
#include "settings/UserSelections.h"
#include "support/BuildFixture.h"

namespace gallery_test {
using namespace testing_support;
namespace {

using testing_support::FakeDocument;
using testing_support::PlayedEvent;

// The array type admits only literals of exactly four characters plus the terminator, so short
// codes are padded with spaces, as in "Cls ".
constexpr LmCode C(const char (&code)[5]) { return LmFourCC(code); }

// The test style's templates: just enough for the template generator to write its pages.
constexpr const char* kTemplates[][2] = {
    {"IndexPage.htm", "<html><body><table>%THUMBNAILS%</table></body></html>\n"},
    {"SubPage.htm", "<html><body><img src=\"%IMAGESRC%\"><p>%FILEINFO%</p></body></html>\n"},
    {"Thumbnail.htm", "<td><img src=\"%THUMBNAILSRC%\"></td>\n"},
    {"Caption.htm", "<td>%FILENAME%|%FILEINFO%</td>\n"},
};

class BuildGalleryTest : public BuildTest {
 protected:
  // The template files are in place before the style root points at them, and the settings that
  // name the style come last.
  BuildGalleryTest() {
    const fs::path styles = testHost.Temp().MakeFolder("styles");
    for (const auto& [file, text] : kTemplates) {
      testHost.Temp().Write(std::string("styles/Plain/") + file, text);
    }
    testHost.SetStyleRoot(styles);
    UseStyleDefaults();
  }

  // The defaults, with the test style.
  void UseStyleDefaults() {
    // The defaults go in first because they cover the style name too; the other order would lose
    // "Plain".
    UseDefaults();
    CopyText(settings.styleName, "Plain");
  }

  // The size asked by each "ImgS", in order.
  std::vector<std::pair<double, double>> Resizes() const {
    // Kept in playing order and not filtered by result, so a test can see which size was made from
    // which. Both fields are read unchecked and must be present in each event.
    std::vector<std::pair<double, double>> sizes;
    for (const PlayedEvent& played : player.EventsOf(C("ImgS"))) {
      sizes.emplace_back(played.descriptor->GetUnitFloat(C("Wdth"))->value,
                         played.descriptor->GetUnitFloat(C("Hght"))->value);
    }
    return sizes;
  }
  // Each successful save as "relative path (in the gallery) @ quality".
  std::vector<std::string> Saves() const {
    std::vector<std::string> saves;
    const std::string gallery = settings.destinationFolder;
    for (const PlayedEvent& played : player.EventsOf(C("save"))) {
      // The player records failed saves as well, so they have to be dropped here.
      if (played.result != 0) continue;
      const std::string path = *played.descriptor->GetPath(C("In  "));
      const int quality =
          *played.descriptor->GetObject(C("As  "))->descriptor.GetInteger(C("EQlt"));
      // The destination text ends with a separator, so cutting off its length leaves a relative
      // path: a thumbnail of a.jpg saved at quality 5 becomes "thumbnails/a.jpg @5".
      saves.push_back(path.substr(gallery.size()) + " @" + std::to_string(quality));
    }
    // Sorted for easy comparison, which loses the playing order; tests that care about order use
    // Resizes or Opened.
    std::sort(saves.begin(), saves.end());
    return saves;
  }
  // Lists successful opens in playing order, which shows where a build stopped: when b.jpg is
  // cancelled after a.jpg, only a.jpg is here. A document that was already open does not appear.
  std::vector<std::string> Opened() const {
    std::vector<std::string> names;
    for (const std::string& path : player.OpenedPaths()) {
      names.push_back(path.substr(std::string(settings.sourceFolder).size()));
    }
    return names;
  }
  // Alert texts arrive in the host's ANSI encoding and are converted so that they can be compared
  // with the UTF-8 literals in the tests.
  std::vector<std::string> Errors() {
    std::vector<std::string> texts;
    for (const std::string& text : testHost.Alerts().errors) texts.push_back(Utf8(text));
    return texts;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const std::string& text : testHost.Alerts().messages) texts.push_back(Utf8(text));
    return texts;
  }
  FakeDocument Document(int32_t width, int32_t height) {
    FakeDocument document;
    document.width = width;
    document.height = height;
    return document;
  }
  // Every file and folder below folder (the gallery by default), relative, sorted.
  std::vector<std::string> GalleryFiles(const fs::path& folder = {}) const {
    const fs::path root = folder.empty() ? destination : folder;
    std::vector<std::string> files;
    // The root must exist, since this form of the iterator throws when it cannot open the folder.
    // Folders are listed along with files, so an empty result proves that not even an output
    // folder was made.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      files.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(BuildGalleryTest, ExportsEveryImageAndWritesTheStylesPages) {
  player.AddDocument(Source("portrait.jpg"), Document(600, 800));
  player.AddDocument(Source("landscape.png"), Document(800, 600));

  EXPECT_EQ(0, BuildGallery());
  // Each photo gives one image and one thumbnail, with the extension changed to .jpg even for the
  // .png source.
  EXPECT_EQ((std::vector<std::string>{"images/landscape.jpg @5", "images/portrait.jpg @5",
                                      "thumbnails/landscape.jpg @5", "thumbnails/portrait.jpg @5"}),
            Saves());
  EXPECT_EQ(2, player.CountOf(C("Cls "))) << "every document is closed again";
  EXPECT_EQ(0u, player.OpenDocumentCount());
  // The record starts with the thumbnail bound, and its third and fourth numbers are the image
  // bound and image quality. With 200, 1600 and 7 set, the sharp style's record starts "200 1 1600
  // 7".
  EXPECT_EQ("75 1 350 5 ", ReadFile(destination / "UserSelections.txt"));
  EXPECT_TRUE(Exists("index.htm"));
  EXPECT_TRUE(testHost.Alerts().Transcript().empty())
      << ::testing::PrintToString(testHost.Alerts().Transcript());
  EXPECT_TRUE(NoObjectsLeft());
}

// The longer side takes the bound, 350 for images and 75 for thumbnails. For 600 by 800 the image
// width is 600 * 350 / 800 = 262.5, and the thumbnail's 56.25 is cut to 56. Images keep fractions;
// thumbnails are rounded down to whole pixels but not below 1: 37.5 gives 37, and the panorama's
// 0.25 gives 1.
TEST_F(BuildGalleryTest, ImagesAndThumbnailsKeepTheirAspect) {
  const struct {
    const char* what;
    int32_t width, height;
    std::vector<std::pair<double, double>> resizes;  // image, then thumbnail
  } cases[] = {
      {"portrait", 600, 800, {{262.5, 350}, {56, 75}}},
      {"landscape", 800, 600, {{350, 262.5}, {75, 56}}},
      {"square", 500, 500, {{350, 350}, {75, 75}}},
      {"small", 100, 50, {{350, 175}, {75, 37}}},  // smaller images are enlarged too
      {"panorama", 30000, 100, {{350, 1.1666666666666667}, {75, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are emptied so that the previous case's photo and outputs take no part; the
    // test expects exactly two resizes.
    fs::remove_all(destination);
    fs::create_directory(destination);
    fs::remove_all(source);
    fs::create_directory(source);
    player.ClearEvents();
    player.AddDocument(Source(std::string(c.what) + ".tif"), Document(c.width, c.height));
    ASSERT_EQ(0, BuildGallery());
    const auto resizes = Resizes();
    ASSERT_EQ(2u, resizes.size());
    // Image sizes come from divisions, so they are compared with a small tolerance. Thumbnail
    // sizes are whole numbers and can be compared exactly.
    EXPECT_DOUBLE_EQ(c.resizes[0].first, resizes[0].first);
    EXPECT_DOUBLE_EQ(c.resizes[0].second, resizes[0].second);
    EXPECT_EQ(c.resizes[1], resizes[1]);
  }
}

TEST_F(BuildGalleryTest, ResizeSettingsDecideTheImageSizeAndQuality) {
  player.AddDocument(Source("photo.tif"), Document(600, 800));
  settings.jpegQuality = 10;

  // The quality setting applies to resized images only. With resizing off the image is saved at 5
  // although 10 is set, and the thumbnail stays at 5 in both builds.
  settings.resizeImages = 0;
  ASSERT_EQ(0, BuildGallery());
  EXPECT_EQ((std::vector<std::pair<double, double>>{{56, 75}}), Resizes())
      << "without resizing only the thumbnail is scaled";
  EXPECT_EQ((std::vector<std::string>{"images/photo.jpg @5", "thumbnails/photo.jpg @5"}), Saves());

  // Removing the record makes the second build export everything again, so both resizes are there
  // to check.
  fs::remove(destination / "UserSelections.txt");
  player.ClearEvents();
  settings.resizeImages = 1;
  settings.resizeByPercent = 1;
  // With percent on, the bound of 350 is not used: 33 percent of 600 by 800 is 198 by 264. The
  // thumbnail is still 56 by 75.
  settings.resizePercent = 33;
  ASSERT_EQ(0, BuildGallery());
  EXPECT_EQ((std::vector<std::pair<double, double>>{{198, 264}, {56, 75}}), Resizes());
  EXPECT_EQ((std::vector<std::string>{"images/photo.jpg @10", "thumbnails/photo.jpg @5"}), Saves());
}

TEST_F(BuildGalleryTest, ModesAndDepthsAreNormalisedToEightBitRgb) {
  struct Case {
    const char* name;
    int32_t depth;
    LmCode mode;
    std::vector<std::string> conversions;  // each "CnvM" by its first key
  };
  // A depth of 16 gets a "Dpth" step first, while the 1-bit document goes through "Grys" instead.
  // The multichannel one tries RGB directly, then takes the "Grys" route and ends with RGB again,
  // which makes three conversions. A document already in RGB is converted all the same.
  const Case cases[] = {
      {"rgb8", 8, C("RGBM"), {"T   :RGBM"}},
      {"rgb16", 16, C("RGBM"), {"Dpth", "T   :RGBM"}},
      {"bitmap", 1, C("Btmp"), {"T   :Grys", "T   :RGBM"}},
      {"multichannel", 8, C("Mlth"), {"T   :RGBM", "T   :Grys", "T   :RGBM"}},
      {"lab", 8, C("LbCl"), {"T   :RGBM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDocument document;
    document.depth = c.depth;
    document.mode = c.mode;
    player.AddDocument(Source(std::string(c.name) + ".tif"), document);
  }
  ASSERT_EQ(0, BuildGallery());

  // Group the conversions by the document they were played on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> played;
    bool flattenedFirst = false;
    for (const PlayedEvent& event : player.Events()) {
      // All five documents went through one build, so their events are mixed. The slash and
      // extension make the match cover the whole file name.
      if (event.document.find(std::string("/") + c.name + ".tif") == std::string::npos) continue;
      // The number of conversions seen so far tells where the flattening falls: for rgb16 exactly
      // one, the depth, must come before it, and for the others none.
      if (event.event == C("FltI")) flattenedFirst = played.size() == (c.depth == 16 ? 1u : 0u);
      if (event.event != C("CnvM")) continue;
      const host::Descriptor& d = *event.descriptor;
      const LmCode key = d.Keys().front();
      std::string text = host::CodeText(key);
      // The key's value may be a class or an object, and both are written as "key:code". "Dpth"
      // has neither and stays a bare key.
      if (const auto cls = d.GetClass(key)) text += ":" + host::CodeText(*cls);
      if (const host::ObjectValue* object = d.GetObject(key)) {
        text += ":" + host::CodeText(object->classCode);
      }
      played.push_back(text);
      // Flattening is required only of conversions whose target is given as a class; targets given
      // as objects are not checked for it.
      if (key == C("T   ") && d.GetClass(key)) {
        EXPECT_EQ(true, d.GetBoolean(C("Fltt"))) << "converted with flattening";
      }
    }
    EXPECT_EQ(c.conversions, played);
    EXPECT_TRUE(flattenedFirst) << "flattened after the depth and before the mode";
  }
  EXPECT_EQ(10u, Saves().size());
}

TEST_F(BuildGalleryTest, AMultichannelDocumentThatStillFailsEndsTheBuild) {
  FakeDocument document;
  document.mode = C("Mlth");
  player.AddDocument(Source("channels.tif"), document);
  // The index counts from 0. This document plays three conversions, RGB, "Grys" and RGB, so 2 hits
  // the last of them, after which there is no other way left.
  player.FailEvent(C("CnvM"), kLmErrImageEngine, 2);  // the second conversion to RGB
  EXPECT_EQ(kLmErrImageEngine, BuildGallery());
  EXPECT_FALSE(Exists("UserSelections.txt"));
  EXPECT_FALSE(Exists("index.htm"));
}

TEST_F(BuildGalleryTest, AFailedRgbConversionOfAnotherModeIsIgnored) {
  FakeDocument document;
  document.mode = C("LbCl");
  player.AddDocument(Source("lab.tif"), document);
  player.FailEvent(C("CnvM"), kLmErrImageEngine);
  // The failure is dropped and the photo is exported as it stands, whereas a multichannel document
  // whose last conversion fails ends the build.
  EXPECT_EQ(0, BuildGallery());
  EXPECT_EQ(1, player.CountOf(C("CnvM"))) << "no second way to RGB is tried";
  EXPECT_EQ((std::vector<std::string>{"images/lab.jpg @5", "thumbnails/lab.jpg @5"}), Saves());
}

// The mixed case of the names shows that the extension is matched without regard to case. A final
// l turns by -90 and a final r by 90, and plain.jpg gets no turn event at all.
TEST_F(BuildGalleryTest, RotationFollowsTheExtension) {
  Source("left.JPGL");
  Source("right.jpgr");
  Source("plain.jpg");
  ASSERT_EQ(0, BuildGallery());
  std::vector<std::pair<std::string, double>> turns;
  for (const PlayedEvent& event : player.EventsOf(C("Rtte"))) {
    const std::string path = event.document;
    turns.emplace_back(path.substr(path.rfind('/') + 1),
                       event.descriptor->GetUnitFloat(C("Angl"))->value);
  }
  std::sort(turns.begin(), turns.end());
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"left.JPGL", -90}, {"right.jpgr", 90}}),
            turns);
  EXPECT_TRUE(Exists("images/left.jpg"));
  EXPECT_TRUE(Exists("thumbnails/right.jpg"));
}

TEST_F(BuildGalleryTest, ASecondBuildOpensNothingYetWritesThePagesAgain) {
  Source("a.jpg");
  Source("b.jpg");
  ASSERT_EQ(0, BuildGallery());
  ASSERT_EQ(2u, Opened().size());
  // Taking the page away proves that the second build writes it, instead of finding the one from
  // the first build.
  fs::remove(destination / "index.htm");
  player.ClearEvents();

  ASSERT_EQ(0, BuildGallery());
  // Deciding that a file is up to date must not need the host: not one event of any kind is
  // allowed here.
  EXPECT_TRUE(player.Events().empty()) << "both files are up to date";
  EXPECT_TRUE(Exists("index.htm"));
}

TEST_F(BuildGalleryTest, ChangedSettingsRemakeOnlyTheOutputsTheyShape) {
  Source("a.jpg");
  Source("b.jpg");
  ASSERT_EQ(0, BuildGallery());

  // The changes add up, as settings are not reset between cases. Each build records its own
  // settings, so the quality case finds the thumbnails of size 100 current and remakes images
  // only.
  const struct {
    const char* what;
    void (*change)(GallerySettings&);
    std::vector<std::string> saves;
  } cases[] = {
      {"thumbnail size",
       [](GallerySettings& s) { s.thumbnailDimension = 100; },
       {"thumbnails/a.jpg @5", "thumbnails/b.jpg @5"}},
      {"quality",
       [](GallerySettings& s) { s.jpegQuality = 9; },
       {"images/a.jpg @9", "images/b.jpg @9"}},
      {"percent only", [](GallerySettings& s) { s.resizePercent = 10; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player.ClearEvents();
    c.change(settings);
    ASSERT_EQ(0, BuildGallery());
    EXPECT_EQ(c.saves, Saves());
    EXPECT_EQ(c.saves.empty() ? 0u : 2u, Opened().size());
  }
}

TEST_F(BuildGalleryTest, ANewerSourceOrADeletedSettingsFileRemakesItsOutputs) {
  const fs::path a = testHost.Temp().Write("source/a.jpg", "a");
  testHost.Temp().Write("source/b.jpg", "b");
  SetFileTime(a, kBaseTime);
  SetFileTime(source / "b.jpg", kBaseTime);
  ASSERT_EQ(0, BuildGallery());
  for (const char* output :
       {"images/a.jpg", "images/b.jpg", "thumbnails/a.jpg", "thumbnails/b.jpg"}) {
    // Fixed times keep the test independent of the clock. Outputs lie 10 after both sources;
    // moving a.jpg to 20 then makes it newer than its outputs, while b.jpg stays older.
    SetFileTime(destination / output, kBaseTime + 10);
  }

  SetFileTime(a, kBaseTime + 20);
  player.ClearEvents();
  ASSERT_EQ(0, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{"a.jpg"}, Opened());

  // A gallery without a record of its settings cannot be compared with the present ones, so file
  // times no longer count.
  fs::remove(destination / "UserSelections.txt");
  player.ClearEvents();
  ASSERT_EQ(0, BuildGallery());
  EXPECT_EQ(2u, Opened().size()) << "without the settings file every file is exported again";
}

TEST_F(BuildGalleryTest, CaptionsOpenEveryFileButExportOnlyStaleOnes) {
  FakeDocument withCaption;
  withCaption.caption = platform::Utf8ToAnsi("日落");
  player.AddDocument(Source("sunset.jpg"), withCaption);
  player.AddDocument(Source("plain.jpg"), FakeDocument{});
  ASSERT_EQ(0, BuildGallery());
  player.ClearEvents();

  // Captions were off in the first build. Turning them on makes no image stale, but the texts are
  // stored in the documents, so each one is opened, read and closed without a resize or a save.
  settings.fileInfoCaption = 1;
  ASSERT_EQ(0, BuildGallery());
  EXPECT_EQ(2u, Opened().size()) << "the captions are read even though nothing is stale";
  EXPECT_TRUE(Saves().empty());
  EXPECT_EQ(2, player.CountOf(C("Cls ")));
  EXPECT_EQ(0, player.CountOf(C("ImgS")));
  EXPECT_EQ(0u, player.OpenDocumentCount());
}

TEST_F(BuildGalleryTest, CaptionsReachThePagesOfTheirOwnImages) {
  settings.fileInfoCaption = 1;
  FakeDocument beach;
  beach.caption = platform::Utf8ToAnsi("海滩");
  player.AddDocument(Source("a.jpg"), beach);
  // A document without pixels counts as not opened; its caption must not pass to the next image.
  FakeDocument empty;
  empty.width = 0;
  empty.height = 0;
  empty.caption = platform::Utf8ToAnsi("坏的");
  // In name order b.jpg sits between the two good photos, so a caption kept by mistake would show
  // up with c.jpg.
  player.AddDocument(Source("b.jpg"), empty);
  Source("c.jpg");

  EXPECT_EQ(0, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{"Lumora 无法打开部分文件。"}, Messages());
  const std::string index = Utf8(ReadFile(destination / "index.htm"));
  EXPECT_NE(std::string::npos, index.find("海滩")) << index;
  EXPECT_NE(std::string::npos, index.find("thumbnails/c.jpg")) << index;
  EXPECT_EQ(std::string::npos, index.find("坏的")) << index;
  EXPECT_EQ(0u, player.OpenDocumentCount());
}

TEST_F(BuildGalleryTest, FilesTheHostCannotOpenAreSkippedAndReported) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) Source(name);
  // The failing files lie between good ones and fail with different codes. Both kinds are skipped,
  // and the user gets one message for the two together.
  player.FailOpen(testHost.Temp().Ansi("source/b.jpg"), kLmErrNotImage);
  player.FailOpen(testHost.Temp().Ansi("source/d.jpg"), kLmErrImageTooLarge);
  settings.noStyles = 1;
  // Queues a yes for the question about the built-in pages, which are the ones that show the file
  // names checked below.
  testHost.Alerts().yesNoAnswers = {true};

  EXPECT_EQ(0, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{"Lumora 无法打开部分文件。"}, Messages());
  const std::string index = ReadFile(destination / "index.htm");
  for (const char* kept : {"a.jpg", "c.jpg", "e.jpg"}) {
    EXPECT_NE(std::string::npos, index.find(kept)) << kept;
  }
  for (const char* skipped : {"b.jpg", "d.jpg"}) {
    EXPECT_EQ(std::string::npos, index.find(skipped)) << skipped;
  }
}

TEST_F(BuildGalleryTest, AFileThatFailsToOpenKeepsTheOutputsOfAPhotoOfTheSameName) {
  Source("a.jpg");
  // Both sources map to images/a.jpg. Cleaning up after the failed one by output name would delete
  // what a.jpg has just produced.
  player.FailOpen(Source("a.xmp", "<x:xmpmeta/>"), kLmErrNotImage);  // a sidecar, listed after
  settings.noStyles = 1;
  testHost.Alerts().yesNoAnswers = {true};

  EXPECT_EQ(0, BuildGallery());
  EXPECT_TRUE(Exists("images/a.jpg")) << "the photo's image is still there for its page";
  EXPECT_TRUE(Exists("thumbnails/a.jpg"));
}

TEST_F(BuildGalleryTest, NoFileOpenedMeansNoGallery) {
  for (const char* name : {"a.txt", "b.doc"}) {
    player.FailOpen(Source(name), kLmErrNotImage);
  }
  // Nothing could be built, yet the result is 0: the user learns the reason from the alert, and
  // the caller sees no failure.
  EXPECT_EQ(0, BuildGallery());
  // Why nothing was built: an error, not a note.
  EXPECT_EQ(std::vector<std::string>{"Lumora 无法打开文件夹中的任何文件。"}, Errors());
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(Exists("UserSelections.txt"));
  EXPECT_FALSE(Exists("index.htm"));
}

TEST_F(BuildGalleryTest, AnEmptyFolderIsReportedAndWritesNothing) {
  EXPECT_EQ(0, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{"没有要处理的图像文件。"}, Errors());
  EXPECT_FALSE(Exists("UserSelections.txt"));
  EXPECT_FALSE(Exists("index.htm"));
  // Refused before anything is made.
  EXPECT_FALSE(Exists("images"));
  EXPECT_FALSE(Exists("thumbnails"));
  EXPECT_TRUE(NoObjectsLeft());
}

// An album that holds albums gets its page also without photos of its own, or when none of its
// files could be opened; an album without albums is reported as any gallery is.
TEST_F(BuildGalleryTest, AnAlbumOfAlbumsGetsItsPageWithoutPhotos) {
  struct Clear {
    // RunAlbumPlace hands out one shared object, so the guard empties it on every way out of the
    // test; otherwise the next build would still count as an album.
    ~Clear() { RunAlbumPlace().Clear(); }
  } clearAfterwards;
  testHost.Temp().Write("styles/Plain/Album.htm", "<a href=%ALBUMLINK%>%ALBUMTITLE%</a>\n");
  // Replaces the index template written by the fixture, which has no place for albums.
  testHost.Temp().Write("styles/Plain/IndexPage.htm", "%ALBUMS%\n<table>%THUMBNAILS%</table>\n");
  AlbumPlace& place = RunAlbumPlace();
  place.isAlbum = true;
  place.name = "top";
  place.subAlbums = {{"a", 2, 0, "thumbnails/x.jpg"}};
  EXPECT_EQ(0, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{}, Errors());
  // The template leaves the link unquoted, so the quotes come with the inserted value. The link is
  // the album's name followed by its index page.
  EXPECT_EQ("<a href=\"a/index.htm\">a</a>\n", ReadFile(destination / "index.htm"));
  EXPECT_TRUE(Exists("UserSelections.txt"));
  EXPECT_TRUE(NoObjectsLeft());

  // Now there is a file, but it cannot be opened. The error is reported as in a gallery without
  // albums, yet the page for the albums must survive.
  player.FailOpen(Source("b.txt"), kLmErrNotImage);
  EXPECT_EQ(0, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{"Lumora 无法打开文件夹中的任何文件。"}, Errors());
  EXPECT_EQ("<a href=\"a/index.htm\">a</a>\n", ReadFile(destination / "index.htm"));

  // The place is still marked as an album, but it no longer holds any. That alone decides: with no
  // photo opened, no page is written.
  place.subAlbums.clear();
  fs::remove(destination / "index.htm");
  EXPECT_EQ(0, BuildGallery());
  EXPECT_FALSE(Exists("index.htm"));
}

TEST_F(BuildGalleryTest, CancellingInTheHostEndsTheBuild) {
  Source("a.jpg");
  // Unlike kLmErrNotImage, which only skips the file, a cancel stops the whole build, so c.jpg is
  // not opened.
  player.FailOpen(Source("b.jpg"), kLmErrUserCanceled);
  Source("c.jpg");
  EXPECT_EQ(kLmErrUserCanceled, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{"a.jpg"}, Opened()) << "nothing after the cancelled file";
  EXPECT_FALSE(Exists("UserSelections.txt"));
  EXPECT_FALSE(Exists("index.htm"));
  EXPECT_TRUE(NoObjectsLeft());
}

TEST_F(BuildGalleryTest, AListedFileThatVanishesEndsTheBuild) {
  Source("a.jpg");
  Source("b.jpg");
  player.SetAfterPlay([this](const PlayedEvent& played) {
    // The file is deleted once a.jpg has been opened, when the list of sources already exists. A
    // later call would find nothing to remove, which fs::remove accepts.
    if (played.event == C("Opn ")) fs::remove(source / "b.jpg");
  });
  // A listed file that has disappeared is not skipped like an unreadable one: the build ends with
  // an error and records nothing.
  EXPECT_EQ(kLmErrFileNotFound, BuildGallery());
  EXPECT_EQ(std::vector<std::string>{"a.jpg"}, Opened());
  EXPECT_FALSE(Exists("UserSelections.txt"));
  EXPECT_FALSE(Exists("index.htm"));
  EXPECT_TRUE(NoObjectsLeft());
}

TEST_F(BuildGalleryTest, AFailedExportEndsTheBuildAndLeavesNoOutputTakenAsMade) {
  Source("a.jpg");
  Source("b.jpg");
  // The index counts from 0 and the image is saved before its thumbnail, so 1 is the second save.
  player.FailEvent(C("save"), kLmErrIO, 1);  // the thumbnail of a.jpg
  EXPECT_EQ(kLmErrIO, BuildGallery());
  EXPECT_TRUE(Exists("images/a.jpg"));
  EXPECT_FALSE(Exists("thumbnails/a.jpg")) << "the emptied file is removed";
  EXPECT_FALSE(Exists("UserSelections.txt"));
  EXPECT_EQ(1u, player.OpenDocumentCount()) << "the document in hand stays open";

  // Without a record everything would be remade and the test would prove nothing. With it, only
  // missing outputs are made: a.jpg's image is kept, while its thumbnail and both files of b.jpg
  // are produced.
  WriteUserSelections();  // as if an earlier build had recorded these settings
  player.ClearEvents();
  ASSERT_EQ(0, BuildGallery());
  EXPECT_EQ(
      (std::vector<std::string>{"images/b.jpg @5", "thumbnails/a.jpg @5", "thumbnails/b.jpg @5"}),
      Saves());
}

TEST_F(BuildGalleryTest, AFileTheUserHasOpenIsWorkedOnAsACopy) {
  const std::string path = Source("open.tif");
  // The document is open before the build starts, as if the user had it on screen. The build must
  // not open it again or close it.
  player.PreOpen(path, Document(800, 600));
  ASSERT_EQ(0, BuildGallery());
  EXPECT_TRUE(Opened().empty());
  const auto copies = player.EventsOf(C("Dplc"));
  ASSERT_EQ(1u, copies.size());
  // The copy gets the file's own name, which lets the outputs be named open.jpg.
  EXPECT_EQ("open.tif", copies[0].descriptor->GetText(C("Nm  ")).value_or(""));
  EXPECT_EQ(1u, player.OpenDocumentCount()) << "the user's document stays open";
  EXPECT_TRUE(Exists("images/open.jpg"));
}

TEST_F(BuildGalleryTest, NamesComeFromTheHostsTitle) {
  FakeDocument document;
  // The title differs from the file name, and the outputs follow the title.
  document.title = "Renamed.tif";
  player.AddDocument(Source("original.tif"), document);
  ASSERT_EQ(0, BuildGallery());
  EXPECT_EQ((std::vector<std::string>{"images/Renamed.jpg @5", "thumbnails/Renamed.jpg @5"}),
            Saves());
}

TEST_F(BuildGalleryTest, FilesWithOneNameGiveOneImageInNameOrder) {
  settings.noStyles = 1;
  testHost.Alerts().yesNoAnswers = {true};
  // One column and one row put a single image on each index page, so the number of pages equals
  // the number of images.
  settings.columns = 1;
  settings.rows = 1;
  // a.tif and sub/a.jpg share the name a and give one image, so four files make three pages. C.png
  // comes last because case is ignored in the ordering; by character code it would come first.
  for (const char* name : {"b.jpg", "a.tif", "sub/a.jpg", "C.png"}) Source(name);
  ASSERT_EQ(0, BuildGallery());
  // One index page per image: a, b, C.
  EXPECT_TRUE(Exists("index.htm"));
  const std::string first = ReadFile(destination / "index.htm");
  EXPECT_NE(std::string::npos, first.find("a.jpg"));
  const std::string second = ReadFile(destination / "index_2.htm");
  EXPECT_NE(std::string::npos, second.find("b.jpg"));
  const std::string third = ReadFile(destination / "index_3.htm");
  EXPECT_NE(std::string::npos, third.find("C.jpg"));
  EXPECT_FALSE(Exists("index_4.htm")) << "the two a files give one image";
}

TEST_F(BuildGalleryTest, AFailedStyleAsksForTheBuiltInPages) {
  Source("a.jpg");
  CopyText(settings.styleName, "Missing");

  // Declining gives 999 and no page, but the photos were exported before the style was tried, so
  // the settings record is already there.
  testHost.Alerts().yesNoAnswers = {false};
  EXPECT_EQ(999, BuildGallery());
  ASSERT_EQ(1u, testHost.Alerts().questions.size());
  EXPECT_EQ("生成 Missing 时错误。可能丢失了一些必需的模板文件。是否要生成默认的 HTML 页面？",
            Utf8(testHost.Alerts().questions[0]));
  EXPECT_TRUE(Exists("UserSelections.txt"));
  EXPECT_FALSE(Exists("index.htm"));

  // With the images in place, a yes writes the built-in pages and adds the arrow pictures they
  // use.
  testHost.Alerts().yesNoAnswers = {true};
  EXPECT_EQ(0, BuildGallery());
  EXPECT_TRUE(Exists("index.htm"));
  for (const char* arrow : {"previous.gif", "home.gif", "next.gif"}) {
    EXPECT_TRUE(Exists(std::string("images/") + arrow)) << arrow;
  }
}

// A file of the gallery that cannot be replaced (read-only here; a full disk or a file another
// program holds fail the same way, at the commit) ends the build with -1 and one alert naming
// it, whichever writer lost it and whether or not that writer's caller looks at results. The
// style is not blamed, the settings file no longer vouches for any output, and once the file
// can be written again the next build makes the gallery whole.
TEST_F(BuildGalleryTest, AFileThatCannotBeWrittenEndsTheBuildNamingIt) {
  struct Case {
    const char* file;
    const char* style;
  };
  const Case kCases[] = {
      {"index.htm", "Plain"},          {"pages/b.htm", "Plain"}, {"images/next.gif", "Plain"},
      {"UserSelections.txt", "Plain"}, {"index.htm", "Missing"}, {"images/home.gif", "Missing"},
  };
  player.AddDocument(Source("a.jpg"), Document(600, 800));
  player.AddDocument(Source("b.jpg"), Document(800, 600));
  RecordingAlertSink& alerts = testHost.Alerts();
  const auto forgetAlerts = [&alerts] {
    alerts.errors.clear();
    alerts.questions.clear();
    alerts.yesNoAnswers = {true};
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " in " + c.style);
    CopyText(settings.styleName, c.style);
    forgetAlerts();
    // A good build first gives the text to compare with and leaves the other outputs current, so
    // that the locked file is the only obstacle.
    ASSERT_EQ(0, BuildGallery());
    const std::string clean = ReadFile(destination / c.file);
    const fs::path locked = destination / c.file;
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    forgetAlerts();

    EXPECT_EQ(-1, BuildGallery());
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(1u, errors.size());
    // Position 0 means that the alert starts with the full path; the text after the colon is left
    // open.
    EXPECT_EQ(0u, errors[0].find("无法写入 " + Utf8(settings.destinationFolder) + c.file + "："))
        << ::testing::PrintToString(alerts.Transcript());
    EXPECT_EQ(std::string(c.style) == "Missing" ? 1u : 0u, alerts.questions.size())
        << "only a style that cannot be used asks for the built-in pages";
    EXPECT_EQ(clean, ReadFile(locked)) << "the file is left as it was";
    // The record is emptied rather than deleted, so the next build trusts no output. When the
    // record itself is the locked file it cannot be emptied and keeps its old text.
    if (std::string(c.file) != "UserSelections.txt") {
      EXPECT_EQ("", ReadFile(destination / "UserSelections.txt"));
    }

    // Write access returns before the next build, which must then restore the same contents
    // without an alert.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
    forgetAlerts();
    EXPECT_EQ(0, BuildGallery());
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    EXPECT_EQ(clean, ReadFile(locked));
    EXPECT_EQ("75 1 350 5 ", ReadFile(destination / "UserSelections.txt"));
  }
}

TEST_F(BuildGalleryTest, FoldersThatWouldTakeInTheirOwnOutputsAreRefused) {
  const std::string base = testHost.Temp().Ansi();
  const struct {
    const char* source;
    const char* destination;
    const char* message;
    // The defaults let most cases leave the two flags out. They are cleared only for the cases
    // about a folder not chosen, where the folder texts are filled in all the same.
    bool hasSource = true;
    bool hasDestination = true;
  } cases[] = {
      {"source/", "gallery/", "必须首先选择一个源目录。", false, true},
      {"source/", "gallery/", "必须首先选择一个目标目录。", true, false},
      {"source/", "source/", "请为源与目的选择不同的目录。"},
      {"source/", "source/gallery/", "请在源目录之外选择一个目标目录。"},
      {"source/", "source/./", "请在源目录之外选择一个目标目录。"},
      {"gallery/images/", "gallery/", "请为源与目的选择不同的目录。"},
      {"gallery/Thumbnails/", "gallery/", "请为源与目的选择不同的目录。"},
      {"gallery/pages/", "gallery/", "请为源与目的选择不同的目录。"},
  };
  // One case uses this folder as its destination inside the source, and it has to exist for the
  // listing taken before the build.
  testHost.Temp().MakeFolder("source/gallery");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
    // A photo in each source rules out a refusal for an empty folder. The last three cases use the
    // gallery's own output folders as source, and "Thumbnails" shows that their names are matched
    // whatever the case.
    testHost.Temp().Write(std::string(c.source) + "inside.jpg", "pixels");
    testHost.Alerts().errors.clear();
    CopyText(settings.sourceFolder, (base + c.source).c_str());
    CopyText(settings.destinationFolder, (base + c.destination).c_str());
    settings.hasSource = c.hasSource;
    settings.hasDestination = c.hasDestination;
    const fs::path output = testHost.Temp().Native(c.destination);
    // Taken per case, because the files written by earlier cases are still there.
    const auto before = GalleryFiles(output);
    EXPECT_EQ(999, BuildGallery());
    EXPECT_EQ(std::vector<std::string>{c.message}, Errors());
    EXPECT_TRUE(player.Events().empty());
    EXPECT_EQ(before, GalleryFiles(output)) << "no folder is made, no file deleted";
  }
}

TEST_F(BuildGalleryTest, UnusableGridOrSizeValuesAreRefusedBeforeAnythingIsWritten) {
  Source("a.jpg");
  const struct {
    const char* what;
    void (*change)(GallerySettings&);
  } cases[] = {
      {"columns", [](GallerySettings& s) { s.columns = 0; }},
      {"rows", [](GallerySettings& s) { s.rows = -3; }},
      {"thumbnail size", [](GallerySettings& s) { s.thumbnailDimension = 0; }},
      {"image size", [](GallerySettings& s) { s.resizeDimension = 0; }},
      {"percent",
       [](GallerySettings& s) {
         s.resizeByPercent = 1;
         s.resizePercent = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the previous case's change, so that each refusal has a single cause and exactly one
    // error is expected.
    UseStyleDefaults();
    c.change(settings);
    testHost.Alerts().errors.clear();
    EXPECT_EQ(999, BuildGallery());
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("至少为 1")) << Errors()[0];
    EXPECT_TRUE(GalleryFiles().empty());
    EXPECT_TRUE(player.Events().empty());
  }

  UseStyleDefaults();
  settings.resizeImages = 0;
  settings.resizeDimension = 0;  // not used without resizing
  EXPECT_EQ(0, BuildGallery());
}

TEST_F(BuildGalleryTest, ASourceTheHostCannotListIsRefusedBeforeAnythingIsWritten) {
  // Two folder levels are used because many file systems limit one name to 255 characters. The
  // relative part alone is 200 + 1 + 60 + 1 = 262 characters, which puts the whole path over 254
  // wherever the temporary folder lies.
  const std::string relative = std::string(200, 'a') + "/" + std::string(60, 'b') + "/";
  testHost.Temp().Write(relative + "photo.jpg", "pixels");
  const std::string longFolder = testHost.Temp().Ansi(relative);
  ASSERT_GT(longFolder.size(), 254u);
  CopyText(settings.sourceFolder, longFolder.c_str());
  EXPECT_EQ(999, BuildGallery());
  ASSERT_EQ(1u, Errors().size());
  // The alert must give the folder in full, without cutting it to a shorter length.
  EXPECT_NE(std::string::npos, Errors()[0].find(Utf8(longFolder))) << Errors()[0];
  EXPECT_TRUE(GalleryFiles().empty()) << "no output folder is left in the destination";
  EXPECT_TRUE(player.Events().empty());
  EXPECT_TRUE(NoObjectsLeft());
}

// A style that asks for sizes and for the copies of images and thumbnails.
constexpr const char* kSharpTemplates[][2] = {
    {"IndexPage.htm", "<table>%THUMBNAILS%</table>\n"},
    {"SubPage.htm",
     "<img src=%IMAGESRC%srcset=\"%IMAGESRCSET%\" width=\"%IMAGEWIDTH%\" "
     "height=\"%IMAGEHEIGHT%\">\n"},
    {"Thumbnail.htm",
     "<img srcset=\"%THUMBNAILSRCSET%\" width=\"%THUMBNAILWIDTH%\" "
     "height=\"%THUMBNAILHEIGHT%\">\n"},
    {"Caption.htm", "<td>%FILENAME%</td>\n"},
};

class OutputCopiesTest : public BuildGalleryTest {
 protected:
  OutputCopiesTest() {
    for (const auto& [file, text] : kSharpTemplates) {
      testHost.Temp().Write(std::string("styles/Sharp/") + file, text);
    }
    // Saved files then carry the header that holds their width and height. A rebuild that opens no
    // photo takes the sizes for its pages from there.
    player.SaveWithFrameHeaders();
    UseSharp();
  }
  // The command's settings for a new gallery, with the sharp style.
  void UseSharp() {
    UseDefaults();
    CopyText(settings.styleName, "Sharp");
    settings.resizeDimension = 1600;
    settings.thumbnailDimension = 200;
    settings.thumbnailSizeChoice = 3;
    settings.jpegQuality = 7;
    settings.noEnlarge = 1;
  }
  // Clearing first makes Resizes, Saves and Opened speak of the latest build only. A failed ASSERT
  // here leaves this helper, not the test that called it.
  void Rebuild() {
    player.ClearEvents();
    ASSERT_EQ(0, BuildGallery());
  }
};

// Each output is made from a larger one, largest first; a copy is never larger than the photo
// and is left out where the photo has no more pixels than what it copies.
TEST_F(OutputCopiesTest, CopiesAreMadeLargestFirstAndNeverBeyondThePhoto) {
  using Sizes = std::vector<std::pair<double, double>>;
  // The bounds are 3200 and 1600 for images and 600, 400 and 200 for thumbnails. A photo 500 wide
  // keeps 500 as its image and as its tripled thumbnail, so only 400 and 200 are resized. At 300
  // the doubled thumbnail is already the photo itself and the tripled one is dropped; at 120 no
  // copy is left.
  const struct {
    const char* what;
    int32_t width, height;
    Sizes resizes;
    std::vector<std::string> saves;
  } cases[] = {
      {"large",
       4000,
       3000,
       {{3200, 2400}, {1600, 1200}, {600, 450}, {400, 300}, {200, 150}},
       {"images-2x/large.jpg @7", "images/large.jpg @7", "thumbnails-2x/large.jpg @5",
        "thumbnails-3x/large.jpg @5", "thumbnails/large.jpg @5"}},
      // The copy of the image takes the photo's own size; an output of the size in hand needs no
      // resize.
      {"wide",
       1700,
       1275,
       {{1600, 1200}, {600, 450}, {400, 300}, {200, 150}},
       {"images-2x/wide.jpg @7", "images/wide.jpg @7", "thumbnails-2x/wide.jpg @5",
        "thumbnails-3x/wide.jpg @5", "thumbnails/wide.jpg @5"}},
      // Smaller than the image: saved at its own size, with no image copy.
      {"medium",
       500,
       375,
       {{400, 300}, {200, 150}},
       {"images/medium.jpg @7", "thumbnails-2x/medium.jpg @5", "thumbnails-3x/medium.jpg @5",
        "thumbnails/medium.jpg @5"}},
      {"small",
       300,
       225,
       {{200, 150}},
       {"images/small.jpg @7", "thumbnails-2x/small.jpg @5", "thumbnails/small.jpg @5"}},
      {"tiny", 120, 90, {}, {"images/tiny.jpg @7", "thumbnails/tiny.jpg @5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(destination);
    fs::create_directory(destination);
    fs::remove_all(source);
    fs::create_directory(source);
    player.AddDocument(Source(std::string(c.what) + ".jpg"), Document(c.width, c.height));
    Rebuild();
    EXPECT_EQ(c.resizes, Resizes());
    EXPECT_EQ(c.saves, Saves());
    // The record depends on the settings alone, so it is the same for photos of every size.
    EXPECT_EQ("200 1 1600 7 0 0 1 1 1 ", ReadFile(destination / "UserSelections.txt"));
  }
}

// The pages give every image its sizes and its copies, also on a rebuild that opens no photo:
// they come from the outputs' own files then.
TEST_F(OutputCopiesTest, PagesNameSizesAndCopiesWithoutOpeningUpToDatePhotos) {
  player.AddDocument(Source("big.jpg"), Document(4000, 3000));
  player.AddDocument(Source("small.jpg"), Document(300, 225));
  Rebuild();
  const std::string big = ReadFile(destination / "pages/big.htm");
  // The widths listed are those of the files. The template has no space or quotes around the image
  // source, so these come with the inserted value.
  EXPECT_EQ(
      "<img src=\"../images/big.jpg\" srcset=\"../images/big.jpg 1600w, ../images-2x/big.jpg "
      "3200w\" width=\"1600\" height=\"1200\">\n",
      big);
  EXPECT_EQ(
      "<img src=\"../images/small.jpg\" srcset=\"../images/small.jpg 300w\" width=\"300\" "
      "height=\"225\">\n",
      ReadFile(destination / "pages/small.htm"));
  const std::string index = ReadFile(destination / "index.htm");
  EXPECT_NE(std::string::npos,
            index.find("srcset=\"thumbnails/big.jpg 200w, thumbnails-2x/big.jpg 400w, "
                       "thumbnails-3x/big.jpg 600w\" width=\"200\" height=\"150\""))
      << index;
  // The doubled thumbnail is announced as 300w, the photo's own width, not as 400w, and no tripled
  // one is listed.
  EXPECT_NE(std::string::npos,
            index.find("srcset=\"thumbnails/small.jpg 200w, thumbnails-2x/small.jpg 300w\""))
      << index;

  // Nothing has changed, so no photo is opened, yet the pages must come out identical to the last
  // character.
  Rebuild();
  EXPECT_TRUE(Opened().empty()) << ::testing::PrintToString(Opened());
  EXPECT_EQ(big, ReadFile(destination / "pages/big.htm"));
  EXPECT_EQ(index, ReadFile(destination / "index.htm"));
}

// Copies go with their image or thumbnail: stale with it, made again when missing, and removed
// when the style no longer asks for them; a style without the tokens makes none.
TEST_F(OutputCopiesTest, CopiesFollowTheirOutputsAndTheStyle) {
  player.AddDocument(Source("photo.jpg"), Document(4000, 3000));
  Rebuild();
  // One missing copy is made again by itself; its thumbnail and the other copy are current and
  // stay.
  fs::remove(destination / "thumbnails-3x/photo.jpg");
  Rebuild();
  EXPECT_EQ((std::vector<std::string>{"thumbnails-3x/photo.jpg @5"}), Saves());

  // Quality belongs to the images, so the image and its copy are remade together and the
  // thumbnails are left alone.
  settings.jpegQuality = 9;
  Rebuild();
  EXPECT_EQ((std::vector<std::string>{"images-2x/photo.jpg @9", "images/photo.jpg @9"}), Saves());

  // Back to the fixture's plain style, whose templates have no tokens for copies. The files made
  // for the sharp style must then disappear.
  UseDefaults();
  CopyText(settings.styleName, "Plain");
  Rebuild();
  EXPECT_FALSE(Exists("images-2x/photo.jpg"));
  EXPECT_FALSE(Exists("thumbnails-2x/photo.jpg"));
  EXPECT_FALSE(Exists("thumbnails-3x/photo.jpg"));
  EXPECT_EQ("75 1 350 5 ", ReadFile(destination / "UserSelections.txt"));
  // Starting from an empty folder shows that the plain style does not even create the folders for
  // copies.
  fs::remove_all(destination);
  fs::create_directory(destination);
  Rebuild();
  EXPECT_EQ((std::vector<std::string>{"UserSelections.txt", "images", "index.htm", "pages",
                                      "pages/photo.htm", "thumbnails"}),
            [&] {
              std::vector<std::string> files = GalleryFiles();
              // Drops what lies inside the two folders but keeps the folder entries, which have no
              // trailing slash. A folder such as "images-2x" would stay in the list and fail the
              // comparison.
              std::erase_if(files, [](const std::string& f) {
                return f.rfind("images/", 0) == 0 || f.rfind("thumbnails/", 0) == 0;
              });
              return files;
            }());
}

// Photos smaller than the asked size keep their own size when not enlarged; the Parts' setting
// enlarges them.
TEST_F(BuildGalleryTest, PhotosAreEnlargedOnlyWhenAsked) {
  using Sizes = std::vector<std::pair<double, double>>;
  // A photo of 320 by 256 grows to 350 by 280 when enlarging is allowed; otherwise only its
  // thumbnail is resized. One of 60 by 48 is below both bounds, and the single resize played asks
  // for that same size. At 700 by 560 the flag makes no difference.
  const struct {
    uint8_t noEnlarge;
    int32_t width, height;
    Sizes resizes;
  } cases[] = {
      {0, 320, 256, {{350, 280}, {75, 60}}},
      {1, 320, 256, {{75, 60}}},
      {1, 60, 48, {{60, 48}}},
      {1, 700, 560, {{350, 280}, {75, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.noEnlarge) << " " << c.width);
    fs::remove_all(destination);
    fs::create_directory(destination);
    // Resets the settings before the flag is set, so the flag is all that differs between the
    // cases.
    UseStyleDefaults();
    settings.noEnlarge = c.noEnlarge;
    player.ClearEvents();
    player.AddDocument(Source("photo.jpg"), Document(c.width, c.height));
    ASSERT_EQ(0, BuildGallery());
    EXPECT_EQ(c.resizes, Resizes());
    // The short record is kept while enlarging is allowed. Turning it off adds further numbers,
    // the last of which is the 1 for this setting.
    EXPECT_EQ(c.noEnlarge ? "75 1 350 5 0 0 0 0 1 " : "75 1 350 5 ",
              ReadFile(destination / "UserSelections.txt"));
  }
}

}  // namespace
}  // namespace gallery_test
