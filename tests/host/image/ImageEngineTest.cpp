// The engine's events, played with the descriptors a gallery build puts, key by key, on
// generated files.
#include <gtest/gtest.h>

#include <filesystem>

#include "image/ImageEngine.h"
#include "platform/Platform.h"
#include "sdk/LmCodes.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace host::image {
namespace {

namespace fs = std::filesystem;

// The parse result is dereferenced unchecked, so pass only literals that parse. Short codes are
// padded with spaces to four characters, as in "Opn " and "Cls ".
LmCode Code(const char* text) { return *ParseCode(text); }

// Names a document by its place, not by title or path, so resize, rotate and get act on whichever
// document is frontmost when the event is played.
Reference TargetDocument() {
  return Reference().PutEnumerated(kLmClassDocument, kLmEnumOrdinal, kLmEnumTarget);
}

// The exchanges of the build, as it puts them.
Descriptor OpenWith(const std::string& utf8Path) {
  return Descriptor().PutPath(kLmKeyNull, platform::Utf8ToAnsi(utf8Path));
}
// Takes bytes already in the ANSI code page, unlike the path helpers, which convert from UTF-8
// themselves. The same name field carries either a full path or a title.
Descriptor SelectByName(const std::string& ansiName) {
  return Descriptor().PutReference(kLmKeyNull, Reference().PutName(kLmClassDocument, ansiName));
}
// The source is given as the first document, so the one to copy must be brought to the front
// beforehand. The text becomes the title of the copy.
Descriptor DuplicateAs(const std::string& ansiName) {
  return Descriptor()
      .PutReference(kLmKeyNull,
                    Reference().PutEnumerated(kLmClassDocument, kLmEnumOrdinal, kLmEnumFirst))
      .PutText(kLmKeyName, ansiName);
}
Descriptor CloseWithoutSaving() {
  return Descriptor().PutEnumerated(kLmKeySaving, kLmEnumYesNo, kLmEnumNo);
}
Descriptor EightBits() { return Descriptor().PutInteger(kLmKeyDepth, 8); }
// The target mode is a bare class here but an object with its own descriptor in ToGray, so the
// engine has to accept both value types under the same key.
Descriptor ToRgb() {
  return Descriptor().PutClass(kLmKeyTo, kLmClassRgbMode).PutBoolean(kLmKeyFlatten, true);
}
Descriptor ToGray() {
  return Descriptor().PutObject(kLmKeyTo, kLmClassGrayscaleMode,
                                Descriptor().PutInteger(kLmKeyRatio, 1));
}
// With the resolution at 72 the distances act as pixel counts, and fractions are allowed: 262.5 x
// 350 gives an image of 263 x 350. Width and height are both given, with proportions
// unconstrained.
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
// The flags go in as integers, even flatten, which ToRgb puts as a boolean. The quality sits one
// level down, in the descriptor of the JPEG object.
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

// Each test gets a fresh engine with no documents, its own folder and an empty report list, so
// counts and report indexes start from zero.
class ImageEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartImages();
    // Reports are kept in the order they arrive, which lets the tests check them by index.
    engine_.SetProgressCallback([this](const EngineReport& report) { reports_.push_back(report); });
  }

  LmErr Play(const char* event, const Descriptor& descriptor) {
    return engine_.Play(Code(event), &descriptor, 2, nullptr);
  }
  // Writes to the output only when the engine hands back a result. A fresh descriptor passed in
  // therefore stays empty after a failed event, which the tests of bad files rely on.
  LmErr PlayForResult(const char* event, const Descriptor& descriptor, Descriptor* out) {
    std::optional<Descriptor> result;
    LmErr err = engine_.Play(Code(event), &descriptor, 2, &result);
    if (result) *out = *result;
    return err;
  }
  // The frontmost document's properties.
  Descriptor Properties() {
    Descriptor properties;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_EQ(kLmNoError, PlayForResult("getd", GetTarget(), &properties)) << engine_.LastError();
    return properties;
  }
  // Width and height as the build computes them from "getd".
  std::pair<int, int> Pixels() {
    Descriptor p = Properties();
    double resolution = p.GetUnitFloat(kLmKeyResolution)->value;
    // The cast drops the fraction, so a size reported too low loses pixels: a width of 240 at
    // resolution 300 comes to about 1000 and can never give 1001. The size and resolution from
    // "getd" must survive exactly this arithmetic.
    return {int(*p.GetInteger(kLmKeyWidth) * resolution * (1.0 / 72)),
            int(*p.GetInteger(kLmKeyHeight) * resolution * (1.0 / 72))};
  }

  std::string File(const std::string& name) const { return temp_.Native(name).string(); }

  testing_support::TempFolder temp_;
  ImageEngine engine_;
  std::vector<EngineReport> reports_;
};

// One document is carried through the whole sequence: 800 x 600 turns into 600 x 800, shrinks to
// 263 x 350 for the first save, and is shrunk again for the second. This works only if saving
// leaves the document open and usable.
TEST_F(ImageEngineTest, GalleryBuildSequenceWritesImageAndThumbnail) {
  std::string source = fixtures::WriteJpeg(File("portrait.JPGR"), 800, 600);
  // Saving does not create folders: a target in a missing folder fails with a file-not-found
  // error, so both must exist first.
  fs::create_directories(temp_.Path() / "images");
  fs::create_directories(temp_.Path() / "thumbnails");
  const std::string image = File("images/portrait.jpg");
  const std::string thumb = File("thumbnails/portrait.jpg");

  // Selecting a file that is not open has to fail, and the open follows. This miss must not count
  // as a failure, since the failed count is still expected to be 0 at the end.
  EXPECT_NE(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(source))));
  Descriptor opened;
  ASSERT_EQ(kLmNoError, PlayForResult("Opn ", OpenWith(source), &opened)) << engine_.LastError();
  EXPECT_FALSE(opened.IsEmpty());
  EXPECT_EQ("portrait.JPGR", *Properties().GetText(kLmKeyTitle));
  ASSERT_EQ(kLmNoError, Play("Rtte", RotateBy(90)));
  EXPECT_EQ(std::make_pair(600, 800), Pixels());
  EXPECT_EQ(8, *Properties().GetInteger(kLmKeyDepth));
  // Played directly because the helper passes the address of a descriptor, while this event comes
  // with none at all.
  ASSERT_EQ(kLmNoError, engine_.Play(kLmEventFlattenImage, nullptr, 2, nullptr));
  EXPECT_EQ(kLmClassRgbMode, Properties().GetEnumerated(kLmKeyMode)->value);
  ASSERT_EQ(kLmNoError, Play("CnvM", ToRgb()));
  // Both sides shrink by 0.4375: 600 becomes 262.5 and 800 becomes 350. The half pixel is rounded
  // up, so the written file is 263 wide.
  ASSERT_EQ(kLmNoError, Play("ImgS", ResizeTo(262.5, 350)));
  ASSERT_EQ(kLmNoError, Play("save", SaveJpegAt(image, 7))) << engine_.LastError();
  ASSERT_EQ(kLmNoError, Play("ImgS", ResizeTo(56, 75)));
  ASSERT_EQ(kLmNoError, Play("save", SaveJpegAt(thumb, 5))) << engine_.LastError();
  ASSERT_EQ(kLmNoError, Play("Cls ", CloseWithoutSaving()));
  EXPECT_TRUE(engine_.Documents().IsEmpty());

  vips::VImage written = vips::VImage::new_from_file(image.c_str());
  EXPECT_EQ(263, written.width());
  EXPECT_EQ(350, written.height());
  vips::VImage small = vips::VImage::new_from_file(thumb.c_str());
  EXPECT_EQ(56, small.width());
  EXPECT_EQ(75, small.height());

  EXPECT_EQ(1, engine_.Counts().opened);
  EXPECT_EQ(2, engine_.Counts().saved);
  EXPECT_EQ(0, engine_.Counts().failed);
  // One open and two saves make the three reports. The failed select, the rotation, the
  // conversions, the resizes and the close add none.
  ASSERT_EQ(3u, reports_.size());
  EXPECT_EQ(EngineReport::Kind::kOpened, reports_[0].kind);
  EXPECT_EQ(source, reports_[0].path);
  EXPECT_EQ(thumb, reports_[2].path);
  EXPECT_EQ(2, reports_[2].counts.saved);
}

TEST_F(ImageEngineTest, FilesThatCannotBeOpenedFailAndAreCounted) {
  const std::string files[] = {
      fixtures::WriteText(File("notes.jpg"), "hello"),
      fixtures::WriteTruncatedJpeg(File("cut.jpg"), 200, 200, 0.5),
      File("gone.jpg"),
  };
  // Matched to the files by index. A JPEG cut in half gets the same code as plain text, while a
  // missing file has its own.
  const LmErr codes[] = {kLmErrNotImage, kLmErrNotImage, kLmErrFileNotFound};
  for (int i = 0; i < 3; ++i) {
    Descriptor result;
    EXPECT_EQ(codes[i], PlayForResult("Opn ", OpenWith(files[i]), &result)) << files[i];
    EXPECT_TRUE(result.IsEmpty());
    // The message has to name the file that failed; only the file name is looked for, not the
    // whole path.
    EXPECT_NE(std::string::npos, engine_.LastError().find(fs::path(files[i]).filename().string()))
        << engine_.LastError();
  }
  EXPECT_TRUE(engine_.Documents().IsEmpty());
  EXPECT_EQ(3, engine_.Counts().failed);
  EXPECT_EQ(EngineReport::Kind::kFailed, reports_.back().kind);
  // With nothing open, document events say so.
  EXPECT_EQ(kLmErrNoDocument, Play("getd", GetTarget()));
  EXPECT_EQ(kLmErrNoDocument, Play("Cls ", CloseWithoutSaving()));
  EXPECT_EQ(kLmErrNoDocument, Play("ImgS", ResizeTo(10, 10)));
}

TEST_F(ImageEngineTest, SelectDuplicateAndCloseWorkOnTheStack) {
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

  ASSERT_EQ(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(a))));
  // The copy is titled "a", without the extension, and comes to the front, so the resize that
  // follows shrinks the copy to 4 x 3 and leaves the original at 40 x 30.
  ASSERT_EQ(kLmNoError, Play("Dplc", DuplicateAs("a")));
  EXPECT_EQ("a", *Properties().GetText(kLmKeyTitle));
  ASSERT_EQ(kLmNoError, Play("ImgS", ResizeTo(4, 3)));
  EXPECT_EQ(std::make_pair(4, 3), Pixels());
  // Selecting the path finds the original, not its copy.
  ASSERT_EQ(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(a))));
  EXPECT_EQ(std::make_pair(40, 30), Pixels());

  EXPECT_EQ(3u, engine_.Documents().Count());
  // This closes the selected original. The copy was next in the stack, ahead of b.jpg, so its
  // title shows up at the front.
  ASSERT_EQ(kLmNoError, Play("Cls ", CloseWithoutSaving()));
  EXPECT_EQ("a", *Properties().GetText(kLmKeyTitle));
  // Closing with saving would write over a source: refused, and the document stays.
  Descriptor saving = Descriptor().PutEnumerated(kLmKeySaving, kLmEnumYesNo, LmFourCC("Ys  "));
  EXPECT_EQ(kLmErrNotHandled, Play("Cls ", saving));
  EXPECT_EQ(2u, engine_.Documents().Count());
}

TEST_F(ImageEngineTest, GetReportsExactSizeModeDepthAndCaption) {
  // libvips keeps resolution in pixels per millimetre, so 300 per inch is divided by 25.4. The odd
  // sizes do not divide evenly at that resolution, which puts the rounding in Pixels() to the
  // test.
  vips::VImage dense = fixtures::Quadrants(1001, 799).copy(
      vips::VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4));
  std::string printed = fixtures::WriteJpeg(File("printed.jpg"), dense);
  fixtures::EmbedCaption(printed, fixtures::CaptionField::kIptc, "海边的日落 at dusk");
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(printed)));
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
  // Documents are left open from one case to the next; each open puts the new one in front, so the
  // properties read are those of the file just opened.
  for (const Case& c : cases) {
    ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(c.path))) << engine_.LastError();
    Descriptor p = Properties();
    EXPECT_EQ(kLmEnumColorSpace, p.GetEnumerated(kLmKeyMode)->type);
    EXPECT_EQ(Code(c.mode), p.GetEnumerated(kLmKeyMode)->value) << c.path;
    EXPECT_EQ(c.depth, *p.GetInteger(kLmKeyDepth)) << c.path;
    // Without a caption the file info object is absent altogether, not present and empty.
    EXPECT_EQ(nullptr, p.GetObject(kLmKeyFileInfo)) << "no caption: " << c.path;
  }
}

TEST_F(ImageEngineTest, ConversionsBringEveryModeToEightBitRgb) {
  struct Case {
    std::string path;
    std::vector<Descriptor> steps;
  };
  // The steps run in order: 16-bit files are brought to 8 bits before the mode changes, and
  // bitmaps pass through grayscale. The PNG with alpha needs the RGB step alone, which must also
  // remove its alpha channel.
  const Case cases[] = {
      {fixtures::WriteTiff16(File("deep.tif"), 20, 20), {EightBits(), ToRgb()}},
      {fixtures::WriteCmykJpeg(File("cmyk.jpg"), 20, 20, true), {ToRgb()}},
      {fixtures::WriteBitmap(File("bits.tif"), 20, 20), {ToGray(), ToRgb()}},
      {fixtures::WriteRgbaPng(File("alpha.png"), 20, 20, 100), {ToRgb()}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(c.path))) << engine_.LastError();
    for (const Descriptor& step : c.steps) {
      ASSERT_EQ(kLmNoError, Play("CnvM", step)) << c.path << ": " << engine_.LastError();
    }
    Descriptor p = Properties();
    EXPECT_EQ(kLmClassRgbMode, p.GetEnumerated(kLmKeyMode)->value) << c.path;
    EXPECT_EQ(8, *p.GetInteger(kLmKeyDepth)) << c.path;
    EXPECT_FALSE(engine_.Documents().Front()->hasAlpha()) << c.path;
  }
  // Multichannel: RGB is refused, so the build goes through grayscale.
  ASSERT_EQ(kLmNoError,
            Play("Opn ", OpenWith(fixtures::WriteMultichannelTiff(File("m.tif"), 20, 20))));
  // The refusal must leave the document usable, because the grayscale conversion on the next line
  // works on the same one.
  EXPECT_NE(kLmNoError, Play("CnvM", ToRgb()));
  EXPECT_EQ(kLmNoError, Play("CnvM", ToGray()));
  EXPECT_EQ(kLmNoError, Play("CnvM", ToRgb()));
}

TEST_F(ImageEngineTest, UnknownEventsKeysAndValuesAreRefusedNotCrashed) {
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(fixtures::WriteJpeg(File("a.jpg"), 20, 20))));
  const std::string out = File("out.jpg");
  struct Case {
    const char* event;
    Descriptor descriptor;
    LmErr code;
  };
  // Several cases start from a valid descriptor and put a key again, relying on the later value
  // winning. The codes differ by cause: a known key with the wrong value type is kLmErrWrongType,
  // an unsupported event, key, unit or value is kLmErrNotHandled, and a negative width is
  // kLmErrParam.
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
  // All cases hit the same open document, so a refused event that changed it halfway would show in
  // the size check after the loop.
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, Play(c.event, c.descriptor))
        << c.event << " " << DebugString(c.descriptor) << ": " << engine_.LastError();
    EXPECT_FALSE(engine_.LastError().empty()) << c.event;
  }
  // The document went through all of it untouched.
  EXPECT_EQ(std::make_pair(20, 20), Pixels());
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(1, engine_.Counts().failed);  // the save into a missing folder
}

TEST_F(ImageEngineTest, NonAsciiPathsArriveInTheAnsiCodePage) {
  const std::string name = "照片 一号.jpg";
  std::string source = fixtures::WriteJpeg(File(name), 30, 20);
  ASSERT_EQ(kLmNoError, Play("Opn ", OpenWith(source))) << engine_.LastError();
  // The title comes back in the ANSI code page too, so the expected name is converted before
  // comparing.
  EXPECT_EQ(platform::Utf8ToAnsi(name), *Properties().GetText(kLmKeyTitle));
  ASSERT_EQ(kLmNoError, Play("slct", SelectByName(platform::Utf8ToAnsi(source))));
  const std::string out = File("缩略图.jpg");
  ASSERT_EQ(kLmNoError, Play("save", SaveJpegAt(out, 5))) << engine_.LastError();
  // u8path reads the string as UTF-8. A plain path would take it in the platform's narrow
  // encoding, which on Windows can name a different file.
  EXPECT_TRUE(fs::exists(fs::u8path(out)));
}

}  // namespace
}  // namespace host::image
