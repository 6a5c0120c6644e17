// The image events, played with the descriptors a gallery build puts, key by key, on generated
// files: on both back ends (the host's libvips documents and the Windows test host's stb ones)
// wherever both can, so that the two hosts cannot answer the module differently; on the host's
// engine alone for what only libvips reads (captions, CMYK, TIFF, bitmaps).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "base/FileContents.h"
#include "image/ImageEngine.h"
#include "image/stb/StbImageEngine.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace host::image {
namespace {

namespace fs = std::filesystem;

// The optional from ParseCode is dereferenced unchecked, so the text must be a valid code. Shorter
// names are padded with spaces to four characters: "Opn " and "Mk  ".
LmCode Code(const char* text) { return *ParseCode(text); }

// The document the events act on: whichever one was opened, selected or duplicated last and so
// stands in front.
Reference TargetDocument() {
  return Reference().PutEnumerated(kLmClassDocument, kLmEnumOrdinal, kLmEnumTarget);
}

// The exchanges of the build, as it puts them.
Descriptor OpenWith(const std::string& utf8Path) {
  // Tests keep paths in UTF-8 while events carry them in the ANSI code page, so the path is
  // converted here and callers must not convert it first.
  return Descriptor().PutPath(kLmKeyNull, platform::Utf8ToAnsi(utf8Path));
}
// Takes its name as it is, unlike OpenWith: callers convert a path or a non-ASCII title
// themselves. Both a full path and a bare title are looked up through this one form.
Descriptor SelectByName(const std::string& ansiName) {
  return Descriptor().PutReference(kLmKeyNull, Reference().PutName(kLmClassDocument, ansiName));
}
// The reference names the first document, not one by title, so the document to copy must be
// selected before this is played. The text becomes the copy's title.
Descriptor DuplicateAs(const std::string& ansiName) {
  return Descriptor()
      .PutReference(kLmKeyNull,
                    Reference().PutEnumerated(kLmClassDocument, kLmEnumOrdinal, kLmEnumFirst))
      .PutText(kLmKeyName, ansiName);
}
Descriptor CloseWithoutSaving() {
  return Descriptor().PutEnumerated(kLmKeySaving, kLmEnumYesNo, kLmEnumNo);
}
// Depth and mode are two separate requests of the same "CnvM" event; a 16-bit photo gets this one
// before ToRgb.
Descriptor EightBits() { return Descriptor().PutInteger(kLmKeyDepth, 8); }
Descriptor ToRgb() {
  // Flatten is what rids a PNG of its alpha during this conversion; the conversion test checks
  // that no alpha is left.
  return Descriptor().PutClass(kLmKeyTo, kLmClassRgbMode).PutBoolean(kLmKeyFlatten, true);
}
Descriptor ToGray() {
  // Here the target mode is an object with a ratio inside, where ToRgb gives a bare class under
  // the same key, so the engine has to accept both forms.
  return Descriptor().PutObject(kLmKeyTo, kLmClassGrayscaleMode,
                                Descriptor().PutInteger(kLmKeyRatio, 1));
}
// Sizes are distances in 1/72 inch, and at a resolution of 72 one unit is one pixel. Fractions may
// be passed: 262.5 comes out as 263 pixels in the saved file. Proportions are not constrained, so
// both sides count as given.
Descriptor ResizeTo(double width, double height) {
  return Descriptor()
      .PutReference(kLmKeyNull, TargetDocument())
      .PutUnitFloat(kLmKeyWidth, kLmUnitDistance, width)
      .PutUnitFloat(kLmKeyHeight, kLmUnitDistance, height)
      .PutInteger(kLmKeyConstrainProportions, 0)
      .PutInteger(kLmKeyResolution, 72)
      .PutEnumerated(kLmKeyInterpolation, kLmEnumInterpolation, kLmEnumBicubic);
}
Descriptor RotateBy(double degrees) {
  return Descriptor()
      .PutReference(kLmKeyNull, TargetDocument())
      .PutUnitFloat(kLmKeyAngle, kLmUnitAngle, degrees);
}
// The format goes in as an object under kLmKeyAs with the quality inside it, the path under
// kLmKeyIn. The refusal cases below put one of these two again to make an otherwise valid save
// fail.
Descriptor SaveJpegAt(const std::string& utf8Path, int quality) {
  return Descriptor()
      .PutObject(kLmKeyAs, kLmClassJpeg, Descriptor().PutInteger(kLmKeyJpegQuality, quality))
      .PutPath(kLmKeyIn, platform::Utf8ToAnsi(utf8Path))
      .PutInteger(kLmKeyCopy, 1)
      .PutInteger(kLmKeyExtension, 1)
      .PutInteger(kLmKeyLowerCase, 1)
      .PutInteger(kLmKeyFlatten, 1)
      .PutInteger(kLmKeyAlphaChannels, 0)
      .PutInteger(kLmKeyNonImageData, 0)
      .PutInteger(kLmKeyPreview, 0);
}
Descriptor GetTarget() { return Descriptor().PutReference(kLmKeyNull, TargetDocument()); }

// An engine over one back end, with the host's pixel limit given.
struct Backend {
  // Becomes part of the test's name, for which GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  // A factory rather than an engine, so that every test starts with no documents and zero counts,
  // and can make a second engine with another limit, which is fixed at this call.
  std::function<std::unique_ptr<ImageEvents>(uint64_t pixelLimit)> make;
};
const Backend kLibvips = {"libvips", [](uint64_t pixelLimit) -> std::unique_ptr<ImageEvents> {
                            EngineSettings settings;
                            settings.open.pixelLimit = pixelLimit;
                            return std::make_unique<ImageEngine>(settings);
                          }};
const Backend kStb = {"stb", [](uint64_t pixelLimit) -> std::unique_ptr<ImageEvents> {
                        return std::make_unique<StbImageEngine>(pixelLimit);
                      }};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Backend's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

// Runs each test on a fresh engine and gathers all it reports. Members are destroyed in reverse
// order, so the engine and its open documents are gone while the temporary folder object still
// exists.
class EventsTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    fixtures::StartImages();
    // Far above any picture made here, so the limit plays no part unless a test makes its own
    // engine with a lower one.
    engine_ = GetParam().make(200'000'000);
    // The callback holds this fixture, which outlives the engine. Opens, saves and failures each
    // add a report, so tests can check both their number and their order.
    engine_->SetProgressCallback(
        [this](const EngineReport& report) { reports_.push_back(report); });
  }

  // For events whose answer doesn't matter: the null last argument asks for no result.
  LmErr Play(const char* event, const Descriptor& descriptor) {
    return engine_->Play(Code(event), &descriptor, 2, nullptr);
  }
  // Leaves *out alone when the engine gives no result. Callers pass an empty descriptor, so
  // IsEmpty() afterwards means that nothing was answered.
  LmErr PlayForResult(const char* event, const Descriptor& descriptor, Descriptor* out) {
    std::optional<Descriptor> result;
    LmErr err = engine_->Play(Code(event), &descriptor, 2, &result);
    if (result) *out = *result;
    return err;
  }
  // The frontmost document's properties.
  Descriptor Properties() {
    Descriptor properties;
    // EXPECT and not ASSERT, since GoogleTest's fatal checks can only stand in functions that
    // return void.
    EXPECT_EQ(kLmNoError, PlayForResult("getd", GetTarget(), &properties)) << engine_->LastError();
    return properties;
  }
  // Width and height as the build computes them from "getd".
  std::pair<int, int> Pixels() {
    // The int() casts cut instead of rounding, just as the build does, so the width and resolution
    // answered must multiply back to the whole pixel count or the build is one pixel short.
    Descriptor p = Properties();
    double resolution = p.GetUnitFloat(kLmKeyResolution)->value;
    return {int(*p.GetInteger(kLmKeyWidth) * resolution * (1.0 / 72)),
            int(*p.GetInteger(kLmKeyHeight) * resolution * (1.0 / 72))};
  }

  // Only forms the path and creates nothing: subfolders have to be made first, and the tests for
  // missing files and folders count on that.
  std::string File(const std::string& name) const { return temp_.Native(name).string(); }

  testing_support::TempFolder temp_;
  std::unique_ptr<ImageEvents> engine_;
  std::vector<EngineReport> reports_;
};
// Every TEST_P of EventsTest runs once per back end, with the back end's name at the end of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, EventsTest, ::testing::Values(kLibvips, kStb),
                         [](const auto& info) { return std::string(info.param.name); });

// What only the host's libvips documents read.
class ImageEngineTest : public EventsTest {};
// Deriving from EventsTest shares its helpers but not its tests: those belong to their own suite
// and don't run a second time here.
INSTANTIATE_TEST_SUITE_P(Host, ImageEngineTest, ::testing::Values(kLibvips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EventsTest, GalleryBuildSequenceWritesImageAndThumbnail) {
  // The unusual extension is on purpose: the file must open as the JPEG it is, and its title must
  // keep the extension unchanged.
  std::string source = fixtures::WriteJpeg(File("portrait.JPGR"), 800, 600);
  fs::create_directories(temp_.Path() / "images");
  fs::create_directories(temp_.Path() / "thumbnails");
  const std::string image = File("images/portrait.jpg");
  const std::string thumb = File("thumbnails/portrait.jpg");

  // The build first asks whether the photo is already open. The answer must be an error, yet an
  // ordinary one: the counts and reports checked at the end hold no trace of it.
  EXPECT_NE(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(source))));
  Descriptor opened;
  ASSERT_EQ(kLmNoError, PlayForResult("Opn ", OpenWith(source), &opened)) << engine_->LastError();
  EXPECT_FALSE(opened.IsEmpty());
  EXPECT_EQ("portrait.JPGR", *Properties().GetText(kLmKeyTitle));
  ASSERT_EQ(kLmNoError, Play("Rtte", RotateBy(90)));
  // A quarter turn swaps the sides: 800 x 600 becomes 600 x 800, from which the sizes below
  // follow.
  EXPECT_EQ(std::make_pair(600, 800), Pixels());
  EXPECT_EQ(8, *Properties().GetInteger(kLmKeyDepth));
  // The one event here played with no descriptor at all, which the engine must accept.
  ASSERT_EQ(kLmNoError, engine_->Play(kLmEventFlattenImage, nullptr, 2, nullptr));
  EXPECT_EQ(kLmClassRgbMode, Properties().GetEnumerated(kLmKeyMode)->value);
  ASSERT_EQ(kLmNoError, Play("CnvM", ToRgb()));
  // The longer side, 800, goes to 350, and the other to 600 * 350 / 800 = 262.5, passed on without
  // rounding.
  ASSERT_EQ(kLmNoError, Play("ImgS", ResizeTo(262.5, 350)));
  ASSERT_EQ(kLmNoError, Play("save", SaveJpegAt(image, 7))) << engine_->LastError();
  // Works on the document already resized for the image, so the save before it must leave that
  // document open. 600 * 75 / 800 = 56.25, which is put as 56.
  ASSERT_EQ(kLmNoError, Play("ImgS", ResizeTo(56, 75)));
  ASSERT_EQ(kLmNoError, Play("save", SaveJpegAt(thumb, 5))) << engine_->LastError();
  ASSERT_EQ(kLmNoError, Play("Cls ", CloseWithoutSaving()));
  EXPECT_TRUE(engine_->Documents().IsEmpty());

  // Both back ends' files are read back with libvips, so what stb writes is checked by a decoder
  // other than its own.
  vips::VImage written = vips::VImage::new_from_file(image.c_str());
  // 262.5 is rounded up; cutting it would give 262.
  EXPECT_EQ(263, written.width());
  EXPECT_EQ(350, written.height());
  vips::VImage small = vips::VImage::new_from_file(thumb.c_str());
  EXPECT_EQ(56, small.width());
  EXPECT_EQ(75, small.height());

  EXPECT_EQ(1, engine_->Counts().opened);
  EXPECT_EQ(2, engine_->Counts().saved);
  EXPECT_EQ(0, engine_->Counts().failed);
  // One open and two saves, in that order. Rotating, converting, resizing and closing report
  // nothing.
  ASSERT_EQ(3u, reports_.size());
  EXPECT_EQ(EngineReport::Kind::kOpened, reports_[0].kind);
  EXPECT_EQ(source, reports_[0].path);
  EXPECT_EQ(thumb, reports_[2].path);
  EXPECT_EQ(2, reports_[2].counts.saved);
}

// Each refusal in the same words on both back ends, up to the reason their libraries give in
// brackets; the build shows them to the user as the file it skipped.
TEST_P(EventsTest, FilesThatCannotBeOpenedFailInTheSameWordsAndAreCounted) {
  fixtures::WriteRgbaPng(File("whole.png"), 60, 40, 200);
  std::string png;
  ASSERT_TRUE(ReadWholeFile(temp_.Native("whole.png"), &png).IsOk());
  // Half of a valid PNG: the signature and header are whole, so it fails as a damaged image and
  // not as an unreadable kind of file.
  temp_.Write("cut.png", png.substr(0, png.size() / 2));
  temp_.MakeFolder("album.jpg");
  struct Case {
    std::string path;
    LmErr code;
    std::string message;  // before the reason in brackets
  };
  // The helpers write their files while this array is built, so all five cases are in place before
  // the first open.
  const Case cases[] = {
      {fixtures::WriteText(File("notes.jpg"), "hello"), kLmErrNotImage,
       "could not open notes.jpg: it is no image the host can read"},
      {fixtures::WriteTruncatedJpeg(File("cut.jpg"), 200, 200, 0.5), kLmErrNotImage,
       "could not open cut.jpg: it is damaged"},
      {File("cut.png"), kLmErrNotImage, "could not open cut.png: it is damaged"},
      {File("album.jpg"), kLmErrNotImage, "could not open album.jpg: it is a folder, not an image"},
      {File("gone.jpg"), kLmErrFileNotFound, "could not open gone.jpg: No such file or directory"},
  };
  for (const Case& c : cases) {
    Descriptor result;
    EXPECT_EQ(c.code, PlayForResult("Opn ", OpenWith(c.path), &result)) << c.path;
    EXPECT_TRUE(result.IsEmpty());
    // Cuts off the library's reason, which differs between back ends. In a message without
    // brackets find() gives npos, and substr() then keeps the whole text, so such messages are
    // compared in full.
    EXPECT_EQ(c.message, engine_->LastError().substr(0, engine_->LastError().find(" ("))) << c.path;
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(EngineReport::Kind::kFailed, reports_.back().kind) << c.path;
    EXPECT_EQ(engine_->LastError(), reports_.back().message) << c.path;
  }
  EXPECT_TRUE(engine_->Documents().IsEmpty());
  // One for each case. It is checked before the events below, which fail for lack of a document.
  EXPECT_EQ(5, engine_->Counts().failed);
  // With nothing open, document events say so.
  EXPECT_EQ(kLmErrNoDocument, Play("getd", GetTarget()));
  EXPECT_EQ(kLmErrNoDocument, Play("Cls ", CloseWithoutSaving()));
  EXPECT_EQ(kLmErrNoDocument, Play("ImgS", ResizeTo(10, 10)));

  // Over the pixel limit: refused at the open, whatever it would be saved at.
  std::unique_ptr<ImageEvents> small = GetParam().make(2'000'000);
  const std::string big = fixtures::WriteJpeg(File("big.jpg"), 2001, 1000);
  const Descriptor open = OpenWith(big);
  EXPECT_EQ(kLmErrImageTooLarge, small->Play(Code("Opn "), &open, 2, nullptr));
  EXPECT_EQ(
      "could not open big.jpg: 2001 x 1000 pixels are more than the host's limit of 2 megapixels "
      "(--pixel-limit raises it)",
      small->LastError());
  const std::string whole = File("whole.png");
  const Descriptor openWhole = OpenWith(whole);
  // The same engine still opens a 60 x 40 picture, so refusing the large one left it usable.
  EXPECT_EQ(kLmNoError, small->Play(Code("Opn "), &openWhole, 2, nullptr)) << small->LastError();
}

// A camera's portrait photo is stored landscape with an EXIF orientation: every one of the eight
// comes out standing upright, in size and in pixels.
TEST_P(EventsTest, TheExifOrientationStandsThePhotoUpright) {
  // The values index rgb, so both lists must keep the same order.
  enum Colour { R, G, B, W };
  const std::vector<double> rgb[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // Stored: red top left, green top right, blue bottom left, white bottom right. Shown: the
  // quadrants top left, top right, bottom left, bottom right.
  const Colour shown[8][4] = {{R, G, B, W}, {G, R, W, B}, {W, B, G, R}, {B, W, R, G},
                              {R, B, G, W}, {B, R, W, G}, {W, G, B, R}, {G, W, R, B}};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    const std::string name = "o" + std::to_string(orientation);
    const std::string source =
        fixtures::WriteJpeg(File(name + ".jpg"), 64, 48, {.orientation = orientation});
    ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(source))) << engine_->LastError();
    // Orientations 5 to 8 swap the sides, so 64 x 48 stands as 48 x 64.
    EXPECT_EQ(orientation >= 5 ? std::make_pair(48, 64) : std::make_pair(64, 48), Pixels());
    const std::string out = File(name + "-out.jpg");
    ASSERT_EQ(kLmNoError, Play("save", SaveJpegAt(out, 12))) << engine_->LastError();
    ASSERT_EQ(kLmNoError, Play("Cls ", CloseWithoutSaving()));
    vips::VImage saved = vips::VImage::new_from_file(out.c_str());
    // Each patch is a quarter of the picture wide and high and lies in the middle of its quadrant,
    // clear of the edges where JPEG blends colours. At 64 x 48 the patches are 16 x 12 and start
    // at x 8 or 40 and y 6 or 30.
    const int w = saved.width() / 4, h = saved.height() / 4;
    const std::pair<int, int> at[4] = {
        {w / 2, h / 2}, {5 * w / 2, h / 2}, {w / 2, 5 * h / 2}, {5 * w / 2, 5 * h / 2}};
    for (int q = 0; q < 4; ++q) {
      const std::vector<double> mean = fixtures::MeanColour(saved, at[q].first, at[q].second, w, h);
      for (int band = 0; band < 3; ++band) {
        // The colours went through JPEG twice, in the source and in the save, so they only come
        // near the pure values. 30 still tells the four apart, as they differ by 255 in at least
        // one band.
        EXPECT_NEAR(rgb[shown[orientation - 1][q]][band], mean[size_t(band)], 30)
            << "quadrant " << q << ", band " << band;
      }
    }
  }
}

// "SkpF": the file the module leaves out for its output's name, reported alike by both.
TEST_P(EventsTest, ASkippedFileIsReportedNamingThePhotoAndTheFolder) {
  // Neither this photo nor the output is ever written: the event only reports, and has to work
  // from the two paths alone.
  const std::string photo = File("photos/" + std::string(200, 'a') + ".jpg");
  const Descriptor skip = Descriptor()
                              .PutPath(kLmKeyNull, platform::Utf8ToAnsi(photo))
                              .PutText(kLmKeyName, platform::Utf8ToAnsi(File("images/x.jpg")));
  ASSERT_EQ(kLmNoError, Play("SkpF", skip)) << engine_->LastError();
  ASSERT_EQ(1u, reports_.size());
  EXPECT_EQ(EngineReport::Kind::kFailed, reports_[0].kind);
  EXPECT_EQ(photo, reports_[0].path);
  // The message takes the photo's name without its folder, the last folder of the output's path,
  // "images", and the byte length of the output's name: "x.jpg" is 5.
  EXPECT_EQ("could not export " + std::string(200, 'a') +
                ".jpg: the name of its output in images would be 5 bytes, more than the file "
                "system holds; give the photo a shorter name",
            reports_[0].message);
  // Without the output's name there is nothing to report about, so the event is refused as
  // incomplete.
  EXPECT_EQ(kLmErrParam, Play("SkpF", Descriptor().PutPath(kLmKeyNull, "a.jpg")));
}

TEST_P(EventsTest, SelectDuplicateAndCloseWorkOnTheStack) {
  std::string a = fixtures::WriteJpeg(File("a.jpg"), 40, 30);
  std::string b = fixtures::WriteJpeg(File("b.jpg"), 20, 10);
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(a)));
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(b)));
  EXPECT_EQ("b.jpg", *Properties().GetText(kLmKeyTitle));

  // By path (as the build asks), by title, and a name nobody has.
  ASSERT_EQ(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(a))));
  EXPECT_EQ("a.jpg", *Properties().GetText(kLmKeyTitle));
  ASSERT_EQ(kLmNoError, Play("slct", SelectByName("b.jpg")));
  EXPECT_EQ("b.jpg", *Properties().GetText(kLmKeyTitle));
  EXPECT_EQ(kLmErrNoDocument, Play("slct", SelectByName("c.jpg")));

  // Brings a.jpg to the front, because the duplicate is made of the first document.
  ASSERT_EQ(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(a))));
  ASSERT_EQ(kLmNoError, Play("Dplc", DuplicateAs("a")));
  // The copy comes to the front at once, so the resize that follows changes it and not the
  // original.
  EXPECT_EQ("a", *Properties().GetText(kLmKeyTitle));
  ASSERT_EQ(kLmNoError, Play("ImgS", ResizeTo(4, 3)));
  EXPECT_EQ(std::make_pair(4, 3), Pixels());
  // Selecting the path finds the original, not its copy.
  ASSERT_EQ(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(a))));
  // Still 40 x 30: the copy has pixels of its own, and it doesn't answer to the path of the file
  // it came from.
  EXPECT_EQ(std::make_pair(40, 30), Pixels());

  EXPECT_EQ(3u, engine_->Documents().Count());
  ASSERT_EQ(kLmNoError, Play("Cls ", CloseWithoutSaving()));
  // Selecting moved the original in front of its copy, with b.jpg last. Closing the original
  // therefore uncovers the copy, not b.jpg.
  EXPECT_EQ("a", *Properties().GetText(kLmKeyTitle));
  // Closing with saving would write over a source: refused, and the document stays.
  Descriptor saving = Descriptor().PutEnumerated(kLmKeySaving, kLmEnumYesNo, LmFourCC("Ys  "));
  EXPECT_EQ(kLmErrNotHandled, Play("Cls ", saving));
  EXPECT_EQ(2u, engine_->Documents().Count());
}

TEST_P(ImageEngineTest, GetReportsExactSizeModeDepthAndCaption) {
  // libvips keeps resolution in pixels per millimetre, so 300 dots per inch is 300 / 25.4.
  vips::VImage dense = fixtures::Quadrants(1001, 799).copy(
      vips::VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4));
  std::string printed = fixtures::WriteJpeg(File("printed.jpg"), dense);
  // Has to follow the write, as it changes the file on disk. The text mixes Chinese and ASCII to
  // show that the caption, like names, is answered in the ANSI code page.
  fixtures::EmbedCaption(printed, fixtures::CaptionField::kIptc, "海边的日落 at dusk");
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(printed)));
  // The case where rounding would show: 1001 pixels at 300 dpi are 240.24 units of 1/72 inch, and
  // a width cut to 240 would give back only 1000.
  EXPECT_EQ(std::make_pair(1001, 799), Pixels());
  const Descriptor properties = Properties();
  const ObjectValue* info = properties.GetObject(kLmKeyFileInfo);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(platform::Utf8ToAnsi("海边的日落 at dusk"), *info->descriptor.GetText(kLmKeyCaption));

  struct Case {
    std::string path;
    const char* mode;
    int depth;
  };
  const Case cases[] = {
      {fixtures::WriteCmykJpeg(File("cmyk.jpg"), 20, 20, false), "CMYM", 8},
      {fixtures::WriteGrayJpeg(File("gray.jpg"), 20, 20), "Grys", 8},
      {fixtures::WriteBitmap(File("bits.png"), 20, 20), "Btmp", 1},
      {fixtures::WriteTiff16(File("deep.tif"), 20, 20), "RGBM", 16},
      {fixtures::WriteMultichannelTiff(File("five.tif"), 20, 20), "Mlth", 8},
  };
  for (const Case& c : cases) {
    // Earlier documents stay open behind this one; the properties read are those of the newest, in
    // front.
    ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(c.path))) << engine_->LastError();
    Descriptor p = Properties();
    EXPECT_EQ(kLmEnumColorSpace, p.GetEnumerated(kLmKeyMode)->type);
    EXPECT_EQ(Code(c.mode), p.GetEnumerated(kLmKeyMode)->value) << c.path;
    EXPECT_EQ(c.depth, *p.GetInteger(kLmKeyDepth)) << c.path;
    // The file info object is left out altogether when there is no caption, rather than sent
    // empty.
    EXPECT_EQ(nullptr, p.GetObject(kLmKeyFileInfo)) << "no caption: " << c.path;
  }
}

TEST_P(ImageEngineTest, ConversionsBringEveryModeToEightBitRgb) {
  struct Case {
    std::string path;
    std::vector<Descriptor> steps;
  };
  // Each list of steps is the way the build takes for that kind of photo: 16 bits go to 8 before
  // the mode changes, and a bitmap passes through grayscale.
  const Case cases[] = {
      {fixtures::WriteTiff16(File("deep.tif"), 20, 20), {EightBits(), ToRgb()}},
      {fixtures::WriteCmykJpeg(File("cmyk.jpg"), 20, 20, true), {ToRgb()}},
      {fixtures::WriteBitmap(File("bits.tif"), 20, 20), {ToGray(), ToRgb()}},
      {fixtures::WriteRgbaPng(File("alpha.png"), 20, 20, 100), {ToRgb()}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(c.path))) << engine_->LastError();
    for (const Descriptor& step : c.steps) {
      ASSERT_EQ(kLmNoError, Play("CnvM", step)) << c.path << ": " << engine_->LastError();
    }
    Descriptor p = Properties();
    EXPECT_EQ(kLmClassRgbMode, p.GetEnumerated(kLmKeyMode)->value) << c.path;
    EXPECT_EQ(8, *p.GetInteger(kLmKeyDepth)) << c.path;
    EXPECT_FALSE(engine_->Documents().Front()->hasAlpha()) << c.path;
  }
  // Multichannel: RGB is refused, so the build goes through grayscale.
  ASSERT_EQ(kLmNoError,
            Play("Opn ", OpenWith(fixtures::WriteMultichannelTiff(File("m.tif"), 20, 20))));
  // The refusal must leave the document as it was, because the two conversions after it work on
  // the same one.
  EXPECT_NE(kLmNoError, Play("CnvM", ToRgb()));
  EXPECT_EQ(kLmNoError, Play("CnvM", ToGray()));
  EXPECT_EQ(kLmNoError, Play("CnvM", ToRgb()));
}

// What the two back ends still do differently: a TIFF opens on the host; the Windows test host
// refuses it in the host's words for a file it cannot read, and says what to do.
TEST(BackendsTest, ATiffOpensOnTheHostAndTheTestHostSaysWhyNot) {
  // A plain test without the fixture, so it has to start the image library itself before writing
  // the TIFF.
  fixtures::StartImages();
  testing_support::TempFolder temp;
  const Descriptor open = OpenWith(fixtures::WriteTiff16(temp.Native("deep.tif").string(), 20, 10));
  std::unique_ptr<ImageEvents> host = kLibvips.make(200'000'000);
  EXPECT_EQ(kLmNoError, host->Play(Code("Opn "), &open, 2, nullptr)) << host->LastError();
  std::unique_ptr<ImageEvents> stb = kStb.make(200'000'000);
  EXPECT_EQ(kLmErrNotImage, stb->Play(Code("Opn "), &open, 2, nullptr));
  EXPECT_EQ(
      "could not open deep.tif: it is no image the host can read (the Windows test host reads no "
      "TIFF files; save the photo as JPEG or PNG)",
      stb->LastError());
}

TEST_P(EventsTest, UnknownEventsKeysAndValuesAreRefusedNotCrashed) {
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(fixtures::WriteJpeg(File("a.jpg"), 20, 20))));
  const std::string out = File("out.jpg");
  struct Case {
    const char* event;
    Descriptor descriptor;
    LmErr code;
  };
  // Most cases start from a valid descriptor and put one key again, so the new value has to take
  // the place of the old one and is the only thing wrong.
  const Case cases[] = {
      {"Mk  ", Descriptor(), kLmErrNotHandled},
      {"CnvM", Descriptor().PutInteger(kLmKeyDepth, 16), kLmErrNotHandled},
      {"CnvM", Descriptor().PutClass(kLmKeyTo, kLmClassLabMode), kLmErrNotHandled},
      {"CnvM", Descriptor().PutInteger(LmFourCC("Blah"), 1), kLmErrNotHandled},
      {"CnvM", Descriptor().PutText(kLmKeyDepth, "8"), kLmErrWrongType},
      {"ImgS", ResizeTo(10, 10).PutInteger(kLmKeyWidth, 10), kLmErrWrongType},
      {"ImgS",
       ResizeTo(10, 10).PutEnumerated(kLmKeyInterpolation, kLmEnumInterpolation, LmFourCC("Nrst")),
       kLmErrNotHandled},
      {"ImgS", ResizeTo(-3, 10), kLmErrParam},
      {"Rtte", RotateBy(90).PutUnitFloat(kLmKeyAngle, kLmUnitDistance, 90), kLmErrNotHandled},
      {"save", SaveJpegAt(out, 5).PutObject(kLmKeyAs, LmFourCC("PNGF"), Descriptor()),
       kLmErrNotHandled},
      {"save", SaveJpegAt(out, 5).PutPath(kLmKeyIn, File("none/out.jpg")), kLmErrFileNotFound},
      {"slct", Descriptor().PutReference(kLmKeyNull, Reference().PutName(LmFourCC("Lyr "), "a")),
       kLmErrNotHandled},
      {"getd", Descriptor().PutInteger(kLmKeyNull, 1), kLmErrWrongType},
  };
  // All cases run against the one open document, so none may leave a change behind for the next or
  // for the size check at the end.
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, Play(c.event, c.descriptor))
        << c.event << " " << DebugString(c.descriptor) << ": " << engine_->LastError();
    EXPECT_FALSE(engine_->LastError().empty()) << c.event;
  }
  // The document went through all of it untouched.
  EXPECT_EQ(std::make_pair(20, 20), Pixels());
  // The refused PNG save named this path, so the format must be turned down before a file is
  // created.
  EXPECT_FALSE(fs::exists(out));
  // Of the thirteen refusals only this one counts as a failed file; events refused for their keys
  // or values don't.
  EXPECT_EQ(1, engine_->Counts().failed);  // the save into a missing folder
}

TEST_P(EventsTest, NonAsciiPathsArriveInTheAnsiCodePage) {
  const std::string name = "照片 一号.jpg";
  std::string source = fixtures::WriteJpeg(File(name), 30, 20);
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(source))) << engine_->LastError();
  // The title comes back in the code page, not in UTF-8, and the select below must find the
  // document by its converted path.
  EXPECT_EQ(platform::Utf8ToAnsi(name), *Properties().GetText(kLmKeyTitle));
  ASSERT_EQ(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(source))));
  const std::string out = File("缩略图.jpg");
  ASSERT_EQ(kLmNoError, Play("save", SaveJpegAt(out, 5))) << engine_->LastError();
  // The file must bear its real name on disk, not the converted bytes. u8path states that the
  // string is UTF-8, which Windows would otherwise read in its own code page.
  EXPECT_TRUE(fs::exists(fs::u8path(out)));
}

}  // namespace
}  // namespace host::image
