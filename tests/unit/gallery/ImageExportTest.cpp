/*
 * Runs the image operations against a fake host and checks the one event each should play, its
 * keys, its dialog option and the error it gives back. Exchanges() is the shared table: the
 * success, host failure, no proxy and failing suite tests all walk it, so a new row is covered by
 * all four. The player records events and holds the documents, while testHost counts live objects
 * and provides the suites. Tests add a document first, open it with OpenPhoto(), then make their
 * calls. The later tests check single results: sizes, texts, and the file left by a save.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Suites.h"
#include "gallery/ImageExport.h"
#include "hostlink/HostLink.h"
#include "support/BuildFixture.h"

namespace gallery_test {
using namespace testing_support;
namespace {

using host::Descriptor;
using host::Reference;
using testing_support::FakeDocument;
using testing_support::PlayedEvent;

// The array reference takes just literals of four characters plus the terminator, so shorter codes
// must be padded with spaces, as in "Rt  ". A wrong length fails to compile.
constexpr LmCode C(const char (&code)[5]) { return LmFourCC(code); }

Reference TargetDocument() {
  Reference reference;
  reference.PutEnumerated(C("Dcmn"), C("Ordn"), C("Trgt"));
  return reference;
}

// One operation and the exchange it must have with the host.
struct Exchange {
  const char* what;
  // Held back until a test runs it, so the same row can be played under different host states.
  // Some rows capture the fixture, so an Exchange must not outlive it.
  std::function<int16_t()> call;
  LmCode event;
  std::optional<Descriptor> keys;  // in the order put; none: no descriptor at all
  bool asksForAnswer;
};

class ImageExportTest : public BuildTest {
 protected:
  // The images folder has to exist, because a save into a missing folder fails before it plays an
  // event. The caption is needed for the "caption" row to succeed, since a document without one
  // gives an error.
  ImageExportTest() {
    photo = Source("photo.tif");
    saved = Output("images/photo.jpg");
    testHost.Temp().MakeFolder("gallery/images");
    FakeDocument document;
    document.caption = "caption";
    player.AddDocument(photo, document);
  }
  // The fixture owns the handle. It is still null in a test that never makes one, such as the save
  // into a missing folder.
  ~ImageExportTest() override { DisposeOwnHandle(photoHandle); }

  // Opens the photo so that the events have a document in hand.
  void OpenPhoto() {
    ASSERT_EQ(0, MakePathHandle(photo.c_str(), &photoHandle));
    ASSERT_EQ(0, OpenDocument(photoHandle, kSilentPlay));
    // Drops the open's own event, so that tests counting events see just those of the calls they
    // make.
    player.ClearEvents();
  }

  // The order of rows matters, as tests play them in turn on one player: "open" comes first, and
  // "close" last, after the queries and the save that need a document.
  std::vector<Exchange> Exchanges() {
    Descriptor grey;
    grey.PutInteger(C("Rt  "), 1);
    Descriptor jpeg;
    jpeg.PutInteger(C("EQlt"), 8);
    Reference byName;
    byName.PutName(C("Dcmn"), "photo");
    Reference first;
    first.PutEnumerated(C("Dcmn"), C("Ordn"), C("Frst"));

    std::vector<Exchange> all;
    auto add = [&](const char* what, std::function<int16_t()> call, LmCode event,
                   std::optional<Descriptor> keys, bool asks) {
      all.push_back({what, std::move(call), event, std::move(keys), asks});
    };
    add(
        "open", [this] { return OpenDocument(photoHandle, kSilentPlay); }, C("Opn "),
        Descriptor().PutPath(C("null"), photo), true);
    add(
        "select", [] { return SelectDocumentByName("photo"); }, C("slct"),
        Descriptor().PutReference(C("null"), byName), false);
    add(
        "duplicate", [] { return DuplicateDocument("photo.tif"); }, C("Dplc"),
        Descriptor().PutReference(C("null"), first).PutText(C("Nm  "), "photo.tif"), false);
    add(
        "eight bits", [] { return ConvertToEightBits(); }, C("CnvM"),
        Descriptor().PutInteger(C("Dpth"), 8), false);
    add(
        "rgb", [] { return ConvertToRGB(true); }, C("CnvM"),
        Descriptor().PutClass(C("T   "), C("RGBM")).PutBoolean(C("Fltt"), true), false);
    // The false flag must still be sent as a key; leaving the key out would make the descriptors
    // differ and fail the comparison.
    add(
        "rgb unflattened", [] { return ConvertToRGB(false); }, C("CnvM"),
        Descriptor().PutClass(C("T   "), C("RGBM")).PutBoolean(C("Fltt"), false), false);
    add(
        "grey", [] { return ConvertToGrayscale(); }, C("CnvM"),
        Descriptor().PutObject(C("T   "), C("Grys"), grey), false);
    // Having no keys, this row expects no descriptor at all, not an empty one. It is also the row
    // passed over when descriptors cannot be made.
    add(
        "flatten", [] { return FlattenImage(); }, C("FltI"), std::nullopt, false);
    // The width has a fraction, so rounding it to a whole number on the way to the host would show
    // up as 262 or 263.
    add(
        "resize", [] { return ResizeImage(262.5, 350); }, C("ImgS"),
        Descriptor()
            .PutReference(C("null"), TargetDocument())
            .PutUnitFloat(C("Wdth"), C("#Rlt"), 262.5)
            .PutUnitFloat(C("Hght"), C("#Rlt"), 350)
            .PutInteger(C("CnsP"), 0)
            .PutInteger(C("Rslt"), 72)
            .PutEnumerated(C("Intr"), C("Intp"), C("Bcbc")),
        false);
    add(
        "rotate", [] { return RotateDocument(-90.0f); }, C("Rtte"),
        Descriptor()
            .PutReference(C("null"), TargetDocument())
            .PutUnitFloat(C("Angl"), C("#Ang"), -90.0),
        false);
    // The quality of 8 travels inside the nested JPEG object, built above as jpeg, and not as a
    // key of the outer descriptor.
    add(
        "save", [this] { return SaveJpegCopy(saved.c_str(), 8); }, C("save"),
        Descriptor()
            .PutObject(C("As  "), C("JPEG"), jpeg)
            .PutPath(C("In  "), saved)
            .PutInteger(C("Cpy "), 1)
            .PutInteger(C("Extn"), 1)
            .PutInteger(C("LwCs"), 1)
            .PutInteger(C("Fltt"), 1)
            .PutInteger(C("AlpC"), 0)
            .PutInteger(C("NnIm"), 0)
            .PutInteger(C("Prvw"), 0),
        false);
    // All four queries must send this same descriptor; the rows differ in the function called and
    // in where its answer is stored.
    const Descriptor query = Descriptor().PutReference(C("null"), TargetDocument());
    add(
        "title", [this] { return GetDocumentTitle(text); }, C("getd"), query, true);
    add(
        "size", [this] { return GetDocumentSize(&width, &height, &depth); }, C("getd"), query,
        true);
    add(
        "mode", [this] { return GetDocumentMode(&mode); }, C("getd"), query, true);
    add(
        "caption", [this] { return GetFileInfoCaption(text, 256); }, C("getd"), query, true);
    add(
        "close", [] { return CloseDocumentWithoutSaving(); }, C("Cls "),
        Descriptor().PutEnumerated(C("Svng"), C("YsN "), C("N   ")), false);
    return all;
  }

  std::string photo;
  std::string saved;
  LmHandle photoHandle = nullptr;
  char text[256] = {};
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  LmCode mode = 0;
};

TEST_F(ImageExportTest, EveryOperationPlaysItsExchangeKeyByKey) {
  OpenPhoto();
  FakeDocument named;
  named.caption = "caption";
  player.PreOpen("photo", named);  // for the select
  // Counted after the photo's handle and both documents exist, so these are not taken for leaks at
  // the end.
  const host::LiveObjects before = testHost.LiveObjects();
  for (const Exchange& exchange : Exchanges()) {
    SCOPED_TRACE(exchange.what);
    player.ClearEvents();
    EXPECT_EQ(0, exchange.call());
    // Stops the test when the count is wrong, because the next line reads element 0.
    ASSERT_EQ(1u, player.Events().size());
    const PlayedEvent& played = player.Events()[0];
    // Compared as text so that a mismatch prints readable codes instead of numbers.
    EXPECT_EQ(host::CodeText(exchange.event), host::CodeText(played.event));
    EXPECT_EQ(kSilentPlay, played.dialogOption);
    EXPECT_EQ(exchange.asksForAnswer, played.askedForResult);
    // Must stop on a mismatch: the comparison below dereferences both optionals once the expected
    // one has a value.
    ASSERT_EQ(exchange.keys.has_value(), played.descriptor.has_value());
    if (exchange.keys) {
      EXPECT_EQ(*exchange.keys, *played.descriptor);
    }
  }
  EXPECT_EQ(before, testHost.LiveObjects()) << "every descriptor, reference and answer is freed";
}

TEST_F(ImageExportTest, OpenPlaysWithTheCallersOption) {
  ASSERT_EQ(0, MakePathHandle(photo.c_str(), &photoHandle));
  EXPECT_EQ(0, OpenDocument(photoHandle, 1));
  ASSERT_EQ(1u, player.Events().size());
  EXPECT_EQ(1, player.Events()[0].dialogOption);
}

TEST_F(ImageExportTest, EveryOperationGivesTheHostsFailure) {
  OpenPhoto();
  player.PreOpen("photo");
  const LmErr failure = kLmErrNotHandled;
  for (const Exchange& exchange : Exchanges()) {
    SCOPED_TRACE(exchange.what);
    // Set again before every call, since several rows share an event: three play "CnvM" besides
    // the four that play "getd".
    player.FailEvent(exchange.event, failure);
    EXPECT_EQ(failure, exchange.call());
  }
}

TEST_F(ImageExportTest, WithoutTheProxyEveryOperationGivesMinus50AndPlaysNothing) {
  OpenPhoto();
  const std::vector<Exchange> exchanges = Exchanges();
  // Comes after OpenPhoto(), which needs the proxy to open the document. From here on no operation
  // has one.
  ProxyOwner().reset();
  for (const Exchange& exchange : exchanges) {
    EXPECT_EQ(kLmErrHostLink, exchange.call()) << exchange.what;
  }
  EXPECT_TRUE(player.Events().empty());
  EXPECT_FALSE(fs::exists(destination / "images/photo.jpg")) << "no empty output is left";
}

// A descriptor suite whose Make fails, as a host out of memory would.
LmErr FailingMake(LmDescriptor*) { return kLmErrOutOfMemory; }
LmErr FailingReferenceMake(LmReference*) { return kLmErrOutOfMemory; }

TEST_F(ImageExportTest, AHostThatCannotMakeADescriptorOrReferenceGivesMinus50AndLeaksNothing) {
  OpenPhoto();
  const std::vector<Exchange> exchanges = Exchanges();
  // A copy of the working suite with Make alone replaced, so its other functions behave as usual.
  // It is static because it is registered by address.
  static LmDescriptorSuite descriptors = host::DescriptorSuite();
  descriptors.Make = &FailingMake;
  static LmReferenceSuite references = host::ReferenceSuite();
  references.Make = &FailingReferenceMake;
  struct {
    const char* what;
    std::function<void()> install;
  } hosts[] = {
      {"descriptor", [&] { testHost.Suites().Register(kLmDescriptorSuite, 2, &descriptors); }},
      {"reference", [&] { testHost.Suites().Register(kLmReferenceSuite, 2, &references); }},
  };
  const host::LiveObjects before = testHost.LiveObjects();
  for (const auto& failing : hosts) {
    // The order counts: the old proxy goes, the failing suite is registered, and then a new proxy
    // is made, so that the calls run against the failing suite.
    ProxyOwner().reset();
    failing.install();
    ProxyOwner().reset(CLumoraProxy::Make(HostLink().basic));
    for (const Exchange& exchange : exchanges) {
      // Picks the rows that would need the failing Make. For descriptors that is any row with
      // keys. For references the "null" key must hold a Reference: "select" qualifies, but "open"
      // does not, as its "null" key holds a path. The std::string makes this a comparison of text,
      // not of pointers.
      const bool needsOne = failing.what == std::string("descriptor")
                                ? exchange.keys.has_value()
                                : exchange.keys && exchange.keys->Has(C("null")) &&
                                      exchange.keys->Find(C("null"))->If<Reference>() != nullptr;
      if (!needsOne) continue;
      player.ClearEvents();
      EXPECT_EQ(kLmErrHostLink, exchange.call()) << failing.what << ": " << exchange.what;
      EXPECT_TRUE(player.Events().empty()) << failing.what << ": " << exchange.what;
    }
    // Both suites are put back whichever was replaced, so the second round fails for references
    // alone.
    testHost.Suites().Register(kLmDescriptorSuite, 2, &host::DescriptorSuite());
    testHost.Suites().Register(kLmReferenceSuite, 2, &host::ReferenceSuite());
  }
  EXPECT_EQ(before, testHost.LiveObjects());
  EXPECT_FALSE(fs::exists(destination / "images/photo.jpg"));
}

// The host reports success here but returns no answer, and the open must still count as failed.
TEST_F(ImageExportTest, OpenWithoutAnAnswerMeansNoDocument) {
  ASSERT_EQ(0, MakePathHandle(photo.c_str(), &photoHandle));
  player.SetOpenGivesNoAnswer(true);
  EXPECT_EQ(kLmErrNoDocument, OpenDocument(photoHandle, kSilentPlay));
}

TEST_F(ImageExportTest, SizeIsGivenInPixelsWhateverTheResolution) {
  const struct {
    int32_t width, height;
    double resolution;
  } cases[] = {{1000, 800, 300}, {1000, 800, 72}, {600, 800, 96}, {2400, 1600, 144}};
  // The same 1000 x 800 pixels appear at 300 and at 72. A size left in units of 72 to the inch
  // would come out as 240 wide in the first case (1000 * 72 / 300) and pass just the second.
  for (const auto& c : cases) {
    FakeDocument document;
    document.width = c.width;
    document.height = c.height;
    document.resolution = c.resolution;
    document.depth = 16;
    player.AddDocument(photo, document);
    OpenPhoto();
    EXPECT_EQ(0, GetDocumentSize(&width, &height, &depth));
    EXPECT_EQ(c.width, width) << c.resolution;
    EXPECT_EQ(c.height, height) << c.resolution;
    EXPECT_EQ(16, depth);
    DisposeOwnHandle(photoHandle);
    // OpenPhoto() makes a new handle in the next round, and the destructor disposes of whatever is
    // left here, so a stale value would be disposed of twice.
    photoHandle = nullptr;
  }
}

TEST_F(ImageExportTest, TheQueriesReadTitleModeAndCaption) {
  FakeDocument document;
  document.title = platform::Utf8ToAnsi("海滩.tif");
  document.mode = C("Mlth");
  document.caption = platform::Utf8ToAnsi("夕阳下的海滩");
  player.AddDocument(photo, document);
  OpenPhoto();
  EXPECT_EQ(0, GetDocumentTitle(text));
  EXPECT_EQ("海滩.tif", Utf8(text));
  EXPECT_EQ(0, GetDocumentMode(&mode));
  EXPECT_EQ(host::CodeText(C("Mlth")), host::CodeText(mode));
  EXPECT_EQ(0, GetFileInfoCaption(text, 256));
  EXPECT_EQ("夕阳下的海滩", Utf8(text));
  // The first character fills 3 bytes and the second would end at byte 6, past the limit of 5, so
  // one whole character is kept and no part of the next.
  EXPECT_EQ(0, GetFileInfoCaption(text, 5)) << "the caller's limit cuts the caption";
  EXPECT_EQ("夕", Utf8(text)) << "a cut between two characters of three bytes each";
}

TEST_F(ImageExportTest, ACaptionThatIsNotThereLeavesTheBufferAlone) {
  // Takes the place of the constructor's document, which has a caption, and so must come before
  // OpenPhoto().
  player.AddDocument(photo, FakeDocument{});
  OpenPhoto();
  // A known text tells an untouched buffer from one that was emptied.
  std::strcpy(text, "earlier");
  const host::LiveObjects before = testHost.LiveObjects();
  EXPECT_NE(0, GetFileInfoCaption(text, 256));
  EXPECT_STREQ("earlier", text);
  EXPECT_EQ(before, testHost.LiveObjects()) << "the answer and its File Info object are freed";
}

TEST_F(ImageExportTest, SaveIntoAMissingFolderGivesMinus43AndPlaysNothing) {
  EXPECT_EQ(kLmErrFileNotFound, SaveJpegCopy(Output("nowhere/photo.jpg").c_str(), 5));
  EXPECT_TRUE(player.Events().empty());
}

TEST_F(ImageExportTest, SaveReplacesAnOldFileAndAFailedSaveLeavesNoFile) {
  OpenPhoto();
  // The old text has 37 bytes and the new output 23, so writing over it without emptying the file
  // would leave 14 old bytes at the end.
  testHost.Temp().Write("gallery/images/photo.jpg", "an older, longer output of this image");
  ASSERT_EQ(0, SaveJpegCopy(saved.c_str(), 7));
  EXPECT_EQ("JPEG quality 7 600x800\n", ReadFile(destination / "images/photo.jpg"));

  const host::LiveObjects before = testHost.LiveObjects();
  // The file from the successful save is still there, so the failed one must remove it too, not
  // merely avoid making a new one.
  player.FailEvent(C("save"), kLmErrIO);
  EXPECT_EQ(kLmErrIO, SaveJpegCopy(saved.c_str(), 7));
  EXPECT_FALSE(fs::exists(destination / "images/photo.jpg"))
      << "an emptied file at an output's path would pass for a made output";
  EXPECT_EQ(before, testHost.LiveObjects()) << "the path handle is disposed of";
}

}  // namespace
}  // namespace gallery_test
