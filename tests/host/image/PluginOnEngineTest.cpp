// The plug-in's own image export operations, through the host's real suites, on the image engine
// and generated files: every exchange the build makes must be one the engine accepts, and what
// the build reads back must be the truth about the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "gallery/ImageExport.h"
#include "hostlink/HostLink.h"
#include "hostlink/LumoraProxy.h"
#include "image/ImageEngine.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "support/ImageFixtures.h"
#include "support/TestHost.h"

namespace host::image {
namespace {

namespace fs = std::filesystem;

// The module's suite slots filled from the test host, as the entry point fills them; the export
// needs none of the dialog suites that the test host may lack.
class PluginOnEngineTest : public ::testing::Test {
 protected:
  PluginOnEngineTest() {
    MakeSuiteTable(table);
    HostLink().pluginRef = testHost.Host().PluginRef();
    HostLink().basic = testHost.Host().BasicSuiteTable();
    for (SuiteRequest& request : table) {
      const void* suite = nullptr;
      *request.slot = HostLink().basic->AcquireSuite(request.name, request.version, &suite) == 0
                          ? suite
                          : nullptr;
    }
    fixtures::StartImages();
    testHost.Host().SetEventPlayer(&engine);
    ProxyOwner().reset(CLumoraProxy::Make(HostLink().basic));
    testHost.Temp().MakeFolder("gallery/images");
    testHost.Temp().MakeFolder("gallery/thumbnails");
  }
  ~PluginOnEngineTest() override {
    ProxyOwner().reset();
    testHost.Host().SetEventPlayer(nullptr);
    ReleaseSuites(HostLink().basic, table, kSuiteCount);
    HostLink().suites = HostSuites{};
    // Every descriptor, reference and handle of the exchanges was freed.
    EXPECT_TRUE(testHost.NothingLeaked());
  }

  std::string Native(const std::string& relative) const {
    return testHost.Temp().Native(relative).string();
  }
  std::string Ansi(const std::string& relative) const { return testHost.Temp().Ansi(relative); }

  // Opens the file as the build does: the open copy when there is one (duplicated under name),
  // else the file itself.
  int16_t Open(const std::string& ansiPath, const char* name) {
    if (SelectDocumentByName(ansiPath.c_str()) == 0) return DuplicateDocument(name);
    LmHandle handle = nullptr;
    int16_t err = MakePathHandle(ansiPath.c_str(), &handle);
    if (err == 0) err = OpenDocument(handle, kSilentPlay);
    DisposeOwnHandle(handle);
    return err;
  }

  // Normalises the open document as the build does and saves a 350-pixel image and a 75-pixel
  // thumbnail; gives the document's size as the build read it before resizing.
  void Export(const std::string& name, float rotation, int32_t* width, int32_t* height) {
    if (rotation != 0) RotateDocument(rotation);
    int32_t depth = 0;
    ASSERT_EQ(0, GetDocumentSize(width, height, &depth)) << engine.LastError();
    if (depth == 16) {
      ASSERT_EQ(0, ConvertToEightBits()) << engine.LastError();
    }
    ASSERT_EQ(0, FlattenImage()) << engine.LastError();
    LmCode mode = 0;
    ASSERT_EQ(0, GetDocumentMode(&mode));
    if (mode == kLmClassBitmapMode) {
      ASSERT_EQ(0, ConvertToGrayscale()) << engine.LastError();
    }
    if (ConvertToRGB(true) != 0 && mode == kLmClassMultichannelMode) {
      ASSERT_EQ(0, ConvertToGrayscale()) << engine.LastError();
      ASSERT_EQ(0, ConvertToRGB(true)) << engine.LastError();
    }
    const double aspect = double(*width) / *height;
    const double w = *width > *height ? 350 : aspect * 350;
    const double h = *width > *height ? 350 / aspect : 350;
    ASSERT_EQ(0, ResizeImage(w, h)) << engine.LastError();
    ASSERT_EQ(0, SaveJpegCopy(Ansi("gallery/images/" + name + ".jpg").c_str(), 7))
        << engine.LastError();
    int thumbH = int(75 / aspect), thumbW = 75;
    if (thumbH > 75) {
      thumbW = int(aspect * 75);
      thumbH = 75;
    }
    ASSERT_EQ(0, ResizeImage(thumbW, thumbH)) << engine.LastError();
    ASSERT_EQ(0, SaveJpegCopy(Ansi("gallery/thumbnails/" + name + ".jpg").c_str(), 5))
        << engine.LastError();
  }

  static std::pair<int, int> SizeOf(const std::string& path) {
    vips::VImage image = vips::VImage::new_from_file(path.c_str());
    return {image.width(), image.height()};
  }

  testing_support::TestHost testHost;
  SuiteRequest table[kSuiteCount];
  ImageEngine engine;
};

TEST_F(PluginOnEngineTest, BuildStepsExportEveryKindOfFile) {
  struct Case {
    std::string file;  // under source/
    float rotation;
    std::pair<int, int> size;  // as the build reads it after the rotation
  };
  testHost.Temp().MakeFolder("source");
  const Case cases[] = {
      {(fixtures::WriteJpeg(Native("source/landscape.jpg"), 800, 600), "landscape.jpg"),
       0,
       {800, 600}},
      {(fixtures::WriteJpeg(Native("source/turned.JPGR"), 800, 600), "turned.JPGR"),
       90,
       {600, 800}},
      {(fixtures::WriteJpeg(Native("source/phone.jpg"), 640, 480, {.orientation = 6}), "phone.jpg"),
       0,
       {480, 640}},
      {(fixtures::WriteTiff16(Native("source/deep.tif"), 400, 300), "deep.tif"), 0, {400, 300}},
      {(fixtures::WriteCmykJpeg(Native("source/print.jpg"), 400, 300, true), "print.jpg"),
       0,
       {400, 300}},
      {(fixtures::WriteBitmap(Native("source/scan.png"), 400, 300), "scan.png"), 0, {400, 300}},
      {(fixtures::WriteMultichannelTiff(Native("source/bands.tif"), 300, 400), "bands.tif"),
       0,
       {300, 400}},
      {(fixtures::WriteRgbaPng(Native("source/logo.png"), 300, 300, 60), "logo.png"),
       0,
       {300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = fs::path(c.file).stem().string();
    ASSERT_EQ(0, Open(Ansi("source/" + c.file), c.file.c_str())) << engine.LastError();
    char title[256] = {};
    ASSERT_EQ(0, GetDocumentTitle(title));
    EXPECT_STREQ(c.file.c_str(), title);
    int32_t width = 0, height = 0;
    Export(name, c.rotation, &width, &height);
    EXPECT_EQ(c.size, std::make_pair(int(width), int(height)));
    ASSERT_EQ(0, CloseDocumentWithoutSaving());

    const bool isLandscape = c.size.first > c.size.second;
    const double aspect = double(c.size.first) / c.size.second;
    std::pair<int, int> image = isLandscape ? std::make_pair(350, int(std::lround(350 / aspect)))
                                            : std::make_pair(int(std::lround(350 * aspect)), 350);
    EXPECT_EQ(image, SizeOf(Native("gallery/images/" + name + ".jpg")));
    EXPECT_EQ(75, std::max(SizeOf(Native("gallery/thumbnails/" + name + ".jpg")).first,
                           SizeOf(Native("gallery/thumbnails/" + name + ".jpg")).second));
  }
  EXPECT_TRUE(engine.Documents().IsEmpty());
  EXPECT_EQ(int(std::size(cases)), engine.Counts().opened);
  EXPECT_EQ(2 * int(std::size(cases)), engine.Counts().saved);
}

TEST_F(PluginOnEngineTest, CaptionReadsBackInTheAnsiCodePage) {
  const std::string path =
      fixtures::WriteJpeg(testHost.Temp().Write("with caption.jpg").string(), 64, 48);
  fixtures::EmbedCaption(path, fixtures::CaptionField::kXmp, "夕阳下的海滩");
  const std::string bare = fixtures::WriteJpeg(testHost.Temp().Write("bare.jpg").string(), 64, 48);

  ASSERT_EQ(0, Open(Ansi("with caption.jpg"), "with caption.jpg"));
  char caption[256] = {};
  ASSERT_EQ(0, GetFileInfoCaption(caption, sizeof caption));
  EXPECT_EQ(platform::Utf8ToAnsi("夕阳下的海滩"), caption);
  ASSERT_EQ(0, CloseDocumentWithoutSaving());

  ASSERT_EQ(0, Open(Ansi("bare.jpg"), "bare.jpg"));
  char untouched[256] = "unchanged";
  EXPECT_NE(0, GetFileInfoCaption(untouched, sizeof untouched));
  EXPECT_STREQ("unchanged", untouched);
  ASSERT_EQ(0, CloseDocumentWithoutSaving());
}

TEST_F(PluginOnEngineTest, FilesTheHostCannotOpenAreSkippedNotFatal) {
  testHost.Temp().Write("notes.jpg", "just text");
  fixtures::WriteTruncatedJpeg(Native("cut.jpg"), 300, 200, 0.4);
  for (const char* name : {"notes.jpg", "cut.jpg"}) {
    int16_t err = Open(Ansi(name), name);
    EXPECT_NE(0, err) << name;
    EXPECT_NE(-128, err) << "only a user cancels";
    EXPECT_NE(-20006, err) << "a failed open is the host's own result";
  }
  EXPECT_EQ(2, engine.Counts().failed);
  EXPECT_TRUE(engine.Documents().IsEmpty());
  // Saving into a folder that is not there is refused before any event is played.
  ASSERT_EQ(
      0, Open(Ansi(fs::path(fixtures::WriteJpeg(Native("fine.jpg"), 40, 30)).filename().string()),
              "fine.jpg"));
  EXPECT_EQ(-43, SaveJpegCopy(Ansi("missing/fine.jpg").c_str(), 5));
  EXPECT_EQ(0, engine.Counts().saved);
  ASSERT_EQ(0, CloseDocumentWithoutSaving());
}

}  // namespace
}  // namespace host::image
