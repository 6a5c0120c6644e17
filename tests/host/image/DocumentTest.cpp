// The document layer on generated files: what opening reports, each operation's effect on the
// pixels that a save writes, the load-time shrink and the in-memory reuse, and the failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/FileContents.h"
#include "base/ListedLinks.h"
#include "image/Document.h"
#include "image/JpegQuality.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace host::image {
namespace {

namespace fs = std::filesystem;
using fixtures::CaptionField;

// Takes generated pictures through the document layer and judges the outcome mostly by the JPEG
// that a save writes, not just by what the document reports. OpenOk opens a file, a test applies
// its operations, and SaveAndRead saves the result and decodes it again; the files of one test
// live together in temp_. Many pictures have four quadrants, red and green above blue and white,
// so a wrong turn or a lost channel puts the wrong colour in a corner. JPEG is lossy, so colours
// are compared as means within a tolerance.
class DocumentTest : public ::testing::Test {
 protected:
  // Runs before each test, so StartImages is called repeatedly within one process and has to bear
  // that.
  void SetUp() override { fixtures::StartImages(); }

  // Returns null after recording the failure, because a helper that returns a value cannot use the
  // ASSERT macros. Tests that should stop cleanly at that point assert the pointer before using
  // it.
  std::unique_ptr<Document> OpenOk(const std::string& path, OpenOptions options = {}) {
    std::unique_ptr<Document> document;
    Status status = Document::Open(path, options, &document);
    EXPECT_TRUE(status.IsOk()) << path << ": " << status.Message();
    return document;
  }

  // Saves the document and reads the JPEG back.
  vips::VImage SaveAndRead(Document& document, const std::string& name, int quality = 8) {
    std::string path = File(name);
    Status status = document.SaveJpeg(path, quality);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    // Opening with libvips is lazy, so copy_memory decodes the pixels now. The returned image then
    // no longer needs the file, which matters where a loop saves under the same name again, and
    // damage in the saved data surfaces here.
    return vips::VImage::new_from_file(path.c_str()).copy_memory();
  }

  std::string File(const std::string& name) const { return temp_.Native(name).string(); }

  testing_support::TempFolder temp_;
};

void ExpectColour(const std::vector<double>& want, const std::vector<double>& got, double tolerance,
                  const std::string& where) {
  // Returns early when the band counts differ, so the loop does not index past the end of the
  // shorter vector. A caller carries on after that return.
  ASSERT_EQ(want.size(), got.size()) << where;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(want[i], got[i], tolerance) << where << ", band " << i;
  }
}

// The colour of each quadrant of a saved image, sampled away from the edges.
void ExpectQuadrants(const vips::VImage& image, const std::vector<double>& topLeft,
                     const std::vector<double>& topRight, const std::vector<double>& bottomLeft,
                     const std::vector<double>& bottomRight, double tolerance) {
  // Each sample is a quarter of the image wide and high, centred in its quadrant. At 64 x 48 that
  // is 16 x 12 pixels: the left samples start at x = 8 and the right ones at 5 * 16 / 2 = 40,
  // which leaves 8 pixels to the quadrant's sides, clear of the blur where colours meet.
  int w = image.width() / 4, h = image.height() / 4;
  ExpectColour(topLeft, fixtures::MeanColour(image, w / 2, h / 2, w, h), tolerance, "top left");
  ExpectColour(topRight, fixtures::MeanColour(image, 5 * w / 2, h / 2, w, h), tolerance,
               "top right");
  ExpectColour(bottomLeft, fixtures::MeanColour(image, w / 2, 5 * h / 2, w, h), tolerance,
               "bottom left");
  ExpectColour(bottomRight, fixtures::MeanColour(image, 5 * w / 2, 5 * h / 2, w, h), tolerance,
               "bottom right");
}

const std::vector<double> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255}, kBlack{0, 0, 0};

TEST_F(DocumentTest, OpenReportsModeDepthSizeAndTitle) {
  struct Case {
    std::string path;
    ColorMode mode;
    int depth;
    bool hasAlpha;
  };
  const Case cases[] = {
      {fixtures::WriteJpeg(File("rgb.jpg"), 64, 48), ColorMode::kRGB, 8, false},
      {fixtures::WriteGrayJpeg(File("gray.jpg"), 64, 48), ColorMode::kGrayscale, 8, false},
      {fixtures::WriteCmykJpeg(File("cmyk.jpg"), 64, 48, true), ColorMode::kCMYK, 8, false},
      {fixtures::WriteRgbaPng(File("alpha.png"), 64, 48, 128), ColorMode::kRGB, 8, true},
      {fixtures::WriteTiff16(File("deep.tif"), 64, 48), ColorMode::kRGB, 16, false},
      {fixtures::WriteBitmap(File("bits.png"), 64, 48), ColorMode::kBitmap, 1, false},
      {fixtures::WriteBitmap(File("bits.tif"), 64, 48), ColorMode::kBitmap, 1, false},
      {fixtures::WriteMultichannelTiff(File("five.tif"), 64, 48), ColorMode::kMultichannel, 8,
       false},
  };
  for (const Case& c : cases) {
    auto document = OpenOk(c.path);
    ASSERT_TRUE(document) << c.path;
    EXPECT_EQ(fs::path(c.path).filename().string(), document->title());
    EXPECT_EQ(64, document->width()) << c.path;
    EXPECT_EQ(48, document->height()) << c.path;
    // Compares names instead of enum values so that a failure prints readable modes. Wrapping one
    // side in std::string makes this a comparison of text.
    EXPECT_EQ(ModeName(c.mode), std::string(ModeName(document->mode()))) << c.path;
    EXPECT_EQ(c.depth, document->depth()) << c.path;
    EXPECT_EQ(c.hasAlpha, document->hasAlpha()) << c.path;
  }
}

TEST_F(DocumentTest, ResolutionComesFromTheFileElse72) {
  // libvips keeps resolution in pixels per millimetre, so 300 per inch is set as 300 / 25.4, about
  // 11.81.
  vips::VImage dense = fixtures::Quadrants(32, 32).copy(
      vips::VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4));
  auto printed = OpenOk(fixtures::WriteJpeg(File("300.jpg"), dense));
  EXPECT_NEAR(300, printed->resolution(), 0.5);
  fixtures::Quadrants(32, 32).pngsave(File("none.png").c_str());
  EXPECT_EQ(72, OpenOk(File("none.png"))->resolution());
}

TEST_F(DocumentTest, OrientationIsAppliedToSizeAndPixels) {
  // Stored 80 x 40 with orientation 6: shown turned clockwise, 40 x 80, red at the top right.
  auto document = OpenOk(fixtures::WriteJpeg(File("turned.jpg"), 80, 40, {.orientation = 6}));
  EXPECT_EQ(40, document->width());
  EXPECT_EQ(80, document->height());
  vips::VImage saved = SaveAndRead(*document, "out.jpg");
  ASSERT_EQ(40, saved.width());
  ASSERT_EQ(80, saved.height());
  // A clockwise turn moves bottom left to top left (blue), top left to top right (red), bottom
  // right to bottom left (white) and top right to bottom right (green).
  ExpectQuadrants(saved, kBlue, kRed, kWhite, kGreen, 30);
}

TEST_F(DocumentTest, BadFilesFailToOpenWithAClearReason) {
  fs::create_directory(temp_.Path() / "folder.jpg");
  struct Case {
    std::string path;
    LmErr code;
    const char* reasonPart;
  };
  const Case cases[] = {
      {File("missing.jpg"), kLmErrFileNotFound, "missing.jpg"},
      {fixtures::WriteText(File("notes.jpg"), "not a picture\n"), kLmErrNotImage, "no image"},
      {fixtures::WriteText(File("empty.png"), ""), kLmErrNotImage, "no image"},
      {fixtures::WriteTruncatedJpeg(File("cut.jpg"), 256, 256, 0.6), kLmErrNotImage, "damaged"},
      {File("folder.jpg"), kLmErrNotImage, "folder"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Document> document;
    Status status = Document::Open(c.path, {}, &document);
    EXPECT_EQ(c.code, status.Code()) << c.path << ": " << status.Message();
    EXPECT_NE(std::string::npos, status.Message().find(c.reasonPart)) << status.Message();
    EXPECT_EQ(nullptr, document);
  }
  // A truncated PNG is decoded at open and fails there too.
  fixtures::Quadrants(256, 256).pngsave(File("cut.png").c_str());
  fs::resize_file(File("cut.png"), fs::file_size(File("cut.png")) / 2);
  std::unique_ptr<Document> document;
  EXPECT_EQ(kLmErrNotImage, Document::Open(File("cut.png"), {}, &document).Code());
  // WebP is decoded only at its save: a cut one, and one whose image declares more data than
  // its chunk holds, are refused at open all the same.
  const std::string web = File("cut.webp");
  fixtures::PhotoLike(256, 256, 3).webpsave(web.c_str(), vips::VImage::option()->set("Q", 80));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(web, &bytes).IsOk());
  fs::resize_file(web, bytes.size() * 2 / 3);
  EXPECT_EQ(kLmErrNotImage, Document::Open(web, {}, &document).Code());
  const size_t frame = bytes.find("VP8 ") + 8;
  ASSERT_LT(frame, bytes.size());
  bytes[frame] = char(0xFF), bytes[frame + 1] = char(0xFF), bytes[frame + 2] = char(0x7F);
  ASSERT_TRUE(WriteFileAtomically(web, bytes).IsOk());
  EXPECT_EQ(kLmErrNotImage, Document::Open(web, {}, &document).Code());
  // The engine goes on working after the failures.
  EXPECT_TRUE(OpenOk(fixtures::WriteJpeg(File("fine.jpg"), 16, 16)));
}

// What is named a photo may be anything by the time it is opened: nothing there may hold the
// open, and only the decoders of the formats the host accepts ever read it.
TEST_F(DocumentTest, OnlyRegularFilesOfTheAcceptedFormatsOpen) {
  ASSERT_EQ(0, ::mkfifo(File("fifo.jpg").c_str(), 0600));
  fs::create_symlink("/dev/zero", File("zero.jpg"));
  fs::create_symlink(fixtures::WriteJpeg(File("real.jpg"), 16, 16), File("linked.jpg"));
  const struct {
    std::string path;
    const char* reasonPart;
  } kCases[] = {
      {File("fifo.jpg"), "it is a FIFO, not a regular file"},
      {File("zero.jpg"), "it is a symbolic link"},
      {File("linked.jpg"), "it is a symbolic link"},
      // Formats whose decoders the host leaves out, whatever the name says.
      {fixtures::WriteText(File("drawing.jpg"),
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                           "<rect width=\"64\" height=\"64\" fill=\"red\"/></svg>\n"),
       "no image the host can read"},
      {fixtures::WriteText(File("pixmap.jpg"),
                           std::string("P6\n2 2\n255\n") + std::string(12, 'x')),
       "no image the host can read"},
      {fixtures::WriteText(File("script.jpg"), "push graphic-context\nviewbox 0 0 8 8\n"),
       "no image the host can read"},
  };
  for (const auto& c : kCases) {
    std::unique_ptr<Document> document;
    Status status = Document::Open(c.path, {}, &document);
    EXPECT_EQ(kLmErrNotImage, status.Code()) << c.path << ": " << status.Message();
    EXPECT_NE(std::string::npos, status.Message().find(fs::path(c.path).filename().string()))
        << status.Message();
    EXPECT_NE(std::string::npos, status.Message().find(c.reasonPart)) << status.Message();
    EXPECT_EQ(nullptr, document);
  }
  // A device named as itself is refused by what it is, without a read.
  std::unique_ptr<Document> device;
  Status status = Document::Open("/dev/zero", {}, &device);
  EXPECT_NE(std::string::npos, status.Message().find("it is a device")) << status.Message();
}

// A link that the listing of its folder showed is the user's: it is followed, to the file it
// led to then and to nothing else, whatever is put at its name or its end afterwards.
TEST_F(DocumentTest, AListedLinkLeadsOnlyToTheFileItLedToWhenListed) {
  const auto list = [](const std::string& link) {
    struct stat self, target;
    ASSERT_EQ(0, ::lstat(link.c_str(), &self));
    ASSERT_EQ(0, ::stat(link.c_str(), &target));
    RememberListedLink({self.st_dev, self.st_ino}, {target.st_dev, target.st_ino});
  };
  const std::string real = fixtures::WriteJpeg(File("real.jpg"), 16, 12);
  const std::string other = fixtures::WriteJpeg(File("other.jpg"), 24, 8);
  const std::string link = File("linked.jpg");
  fs::create_symlink(real, link);
  list(link);
  std::unique_ptr<Document> listed = OpenOk(link);
  ASSERT_NE(nullptr, listed);
  EXPECT_EQ(16, listed->width());

  const std::string fifo = File("fifo.jpg");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  enum Change { kLinkRemade, kTargetReplaced, kTargetBecomesAFifo };
  const struct {
    Change change;
    const char* reasonPart;
  } kCases[] = {
      {kLinkRemade, "not there when the folder was listed"},
      {kTargetReplaced, "leads elsewhere than when the folder was listed"},
      {kTargetBecomesAFifo, "leads elsewhere than when the folder was listed"},
  };
  // A link made while the one it replaces still exists: never the same inode.
  const auto remake = [&](const std::string& target) {
    fs::create_symlink(target, File("new-link"));
    fs::rename(File("new-link"), link);
  };
  for (const auto& c : kCases) {
    const std::string target = File("target.jpg");
    fs::copy_file(real, target, fs::copy_options::overwrite_existing);
    remake(target);
    ForgetListedLinks();  // a later link may take the inode of one listed before
    list(link);
    ASSERT_NE(nullptr, OpenOk(link)) << c.reasonPart;
    switch (c.change) {
      case kLinkRemade:  // the same target, through a link made since
        remake(target);
        break;
      case kTargetReplaced:
        fs::copy_file(other, File("other-copy.jpg"), fs::copy_options::overwrite_existing);
        fs::rename(File("other-copy.jpg"), target);
        break;
      case kTargetBecomesAFifo:
        fs::rename(fifo, target);
        break;
    }
    std::unique_ptr<Document> document;
    const Status status = Document::Open(link, {}, &document);
    EXPECT_EQ(kLmErrNotImage, status.Code()) << status.Message();
    EXPECT_NE(std::string::npos, status.Message().find("linked.jpg")) << status.Message();
    EXPECT_NE(std::string::npos, status.Message().find(c.reasonPart)) << status.Message();
    EXPECT_EQ(nullptr, document);
    if (c.change == kTargetBecomesAFifo) fs::rename(target, fifo);
  }
  ForgetListedLinks();
}

// With descriptors running short at each step of an open and a save, a failure says so and
// names the photo; it is never taken for damage.
TEST_F(DocumentTest, AShortageOfDescriptorsIsNamedAndNeverCalledDamage) {
  const std::string path = fixtures::WriteJpeg(File("short.jpg"), 64, 48);
  const std::string png = File("short.png");
  fixtures::Quadrants(64, 48).pngsave(png.c_str());
  struct rlimit limit;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &limit));
  for (const std::string& photo : {path, png}) {
    for (int free = 0; free <= 6; ++free) {
      SCOPED_TRACE(photo + " with " + std::to_string(free) + " descriptors free");
      // Every descriptor but free taken, under a limit just above those open now.
      std::vector<int> taken;
      struct rlimit tight = limit;
      tight.rlim_cur = 256;
      ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &tight));
      for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
      for (int i = 0; i < free && !taken.empty(); ++i) {
        ::close(taken.back());
        taken.pop_back();
      }
      std::unique_ptr<Document> document;
      Status status = Document::Open(photo, {}, &document);
      if (status.IsOk()) status = document->SaveJpeg(File("short-out.jpg"), 8);
      for (int fd : taken) ::close(fd);
      ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &limit));
      if (status.IsOk()) continue;
      EXPECT_EQ(kLmErrIO, status.Code()) << status.Message();
      EXPECT_NE(std::string::npos, status.Message().find(fs::path(photo).filename().string()))
          << status.Message();
      EXPECT_EQ(std::string::npos, status.Message().find("damaged")) << status.Message();
      EXPECT_EQ(std::string::npos, status.Message().find("no image")) << status.Message();
    }
  }
  // With descriptors to spare again, the same photos open and save.
  auto document = OpenOk(path);
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->SaveJpeg(File("short-out.jpg"), 8).IsOk());
}

// The photo is read from the file that was opened, to its last save and its caption: a file
// renamed over its path afterwards changes nothing of the document.
TEST_F(DocumentTest, AFileSwappedInAfterTheOpenIsNeverRead) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
  } kCases[] = {
      {"swapped.jpg", [](const std::string& path) { fixtures::WriteJpeg(path, 80, 60); }},
      {"swapped.png",
       [](const std::string& path) { fixtures::Quadrants(80, 60).pngsave(path.c_str()); }},
  };
  for (const auto& c : kCases) {
    const std::string path = File(c.name);
    c.write(path);
    fixtures::EmbedCaption(path, CaptionField::kXmp, "the first");
    auto document = OpenOk(path);
    ASSERT_TRUE(document);
    const std::string other = File(std::string("other-") + c.name);
    fixtures::WriteText(other, "no picture at all\n");
    fs::rename(other, path);
    EXPECT_EQ("the first", document->Caption().value_or("none")) << c.name;
    auto copy = document->Duplicate("copy");
    ASSERT_TRUE(document->Resize(40, 30).IsOk());
    vips::VImage saved = SaveAndRead(*document, std::string("out-") + c.name + ".jpg");
    EXPECT_EQ(40, saved.width()) << c.name;
    ExpectQuadrants(saved, kRed, kGreen, kBlue, kWhite, 40);
    EXPECT_EQ(80, SaveAndRead(*copy, std::string("copy-") + c.name + ".jpg").width()) << c.name;
  }
}

TEST_F(DocumentTest, WholeJpegsOfEveryLayoutOpen) {
  std::string trailer = fixtures::WriteJpeg(File("trailer.jpg"), 120, 90);
  {
    // Some cameras append their own data after the image's end.
    std::ofstream(trailer, std::ios::binary | std::ios::app) << std::string(300, '\xFF') << "MAKER";
  }
  const std::string paths[] = {
      fixtures::WriteJpeg(File("progressive.jpg"), 120, 90, {.progressive = true}),
      fixtures::WriteJpeg(File("restarts.jpg"), 120, 90, {.restartInterval = 1}),
      trailer,
  };
  for (const std::string& path : paths) {
    auto document = OpenOk(path);
    ASSERT_TRUE(document) << path;
    // Resizing and saving make the pixels go through the whole path, as a successful open alone
    // would not show that each layout decodes to the end.
    ASSERT_TRUE(document->Resize(60, 45).IsOk());
    EXPECT_EQ(60, SaveAndRead(*document, "out.jpg").width()) << path;
  }
  // Cut inside the scan of each layout: refused.
  for (const std::string& path : {paths[0], paths[1]}) {
    fs::resize_file(path, fs::file_size(path) * 3 / 4);
    std::unique_ptr<Document> document;
    EXPECT_EQ(kLmErrNotImage, Document::Open(path, {}, &document).Code()) << path;
  }
}

TEST_F(DocumentTest, PixelLimitRefusesAtOpenWhatIsOverIt) {
  // The limit counts pixels, not sides: 60 x 60 = 3600 and 80 x 60 = 4800 are over it, 60 x 50 =
  // 3000 is exactly at it and still allowed, and the later resize to 100 x 100 would give 10000.
  const OpenOptions small{.pixelLimit = 3000};
  std::unique_ptr<Document> document;
  fixtures::Quadrants(60, 60).pngsave(File("big.png").c_str());
  Status status = Document::Open(File("big.png"), small, &document);
  EXPECT_EQ(kLmErrImageTooLarge, status.Code());
  EXPECT_NE(std::string::npos, status.Message().find("60 x 60")) << status.Message();
  // A JPEG over the limit is refused at open although a shrink on load would fit its thumbnail:
  // a build could not save it at its own size, and ends at a failed save.
  EXPECT_EQ(kLmErrImageTooLarge,
            Document::Open(fixtures::WriteJpeg(File("wide.jpg"), 80, 60), small, &document).Code());

  // At the limit it opens and saves at full size.
  auto full = OpenOk(fixtures::WriteJpeg(File("at.jpg"), 60, 50), small);
  ASSERT_TRUE(full);
  EXPECT_EQ(60, SaveAndRead(*full, "full.jpg").width());
  // A resize whose result is over the limit is refused before any work.
  EXPECT_EQ(kLmErrImageTooLarge, full->Resize(100, 100).Code());
}

// A header may promise a frame far larger than the data behind it; what it would cost to decode
// is weighed before anything is decoded.
TEST_F(DocumentTest, HeadersThatWouldTakeTooMuchMemoryAreRefusedAtOpen) {
  const std::string small = File("small.jpg");
  fixtures::Quadrants(64, 64).jpegsave(small.c_str(),
                                       vips::VImage::option()->set("interlace", true));
  std::ifstream in(small, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // FF C2 is the marker that opens the frame header of a progressive JPEG, which is why the
  // picture is saved interlaced. The header is edited in place and the compressed data behind it
  // stays that of 64 x 64 pixels.
  const size_t frame = bytes.find("\xFF\xC2");
  ASSERT_NE(std::string::npos, frame);
  struct Case {
    int side;
    const char* reason;
  };
  // 20000 and 65000 are over the pixel limit; 14000 is within it, but a progressive decode
  // keeps every coefficient of its 196 megapixels beside the image.
  const Case cases[] = {{65000, "megapixels"}, {20000, "megapixels"}, {14000, "progressive"}};
  for (const Case& c : cases) {
    std::string bomb = bytes;
    // After the two marker bytes come two of length and one of precision, so the height sits at
    // offset 5 and the width at 7. Both are stored high byte first: 14000 becomes 36 B0.
    for (int at : {5, 7}) {
      bomb[frame + at] = char(c.side >> 8);
      bomb[frame + at + 1] = char(c.side & 0xFF);
    }
    const std::string path = File("bomb-" + std::to_string(c.side) + ".jpg");
    std::ofstream(path, std::ios::binary) << bomb;
    std::unique_ptr<Document> document;
    const Status status = Document::Open(path, {}, &document);
    EXPECT_EQ(kLmErrImageTooLarge, status.Code()) << c.side << ": " << status.Message();
    EXPECT_NE(std::string::npos, status.Message().find(c.reason)) << status.Message();
    // The file's name has to be in the message as well, so that a user can tell which picture was
    // refused.
    EXPECT_NE(std::string::npos, status.Message().find("bomb-")) << status.Message();
    EXPECT_FALSE(document);
  }
}

TEST_F(DocumentTest, ResizeGivesTheRoundedSizeExactly) {
  // A resize of an 8-bit document is built only when its pixels are needed: the size it reports
  // and the other properties must be those of the pixels a save writes, whether the document
  // starts from its file (JPEG), from pixels decoded at open (PNG with alpha), or from the
  // pixels kept by a save.
  const std::string jpeg = fixtures::WriteJpeg(File("src.jpg"), 1000, 750);
  const std::string png = fixtures::WriteRgbaPng(File("src.png"), 1000, 750, 120);
  const std::pair<double, double> sizes[] = {
      {350, 262.5}, {262.5, 350}, {75, 56},   {56, 75},        {1, 1},
      {999, 1},     {1, 749},     {333, 250}, {349.5, 262.49}, {101, 76},
      {1500, 1125}, {1001, 751},  {640, 480}, {17, 13},        {0.4, 0.6}};
  for (const char* from : {"file", "decoded", "kept"}) {
    for (auto [w, h] : sizes) {
      const std::string where =
          std::string(from) + ": " + std::to_string(w) + " x " + std::to_string(h);
      auto document = OpenOk(from == std::string("decoded") ? png : jpeg);
      if (from == std::string("kept")) {
        ASSERT_TRUE(document->Resize(400, 300).IsOk());
        SaveAndRead(*document, "first.jpg");
      }
      const int depth = document->depth();
      const bool hasAlpha = document->hasAlpha();
      ASSERT_TRUE(document->Resize(w, h).IsOk()) << where;
      int wantW = std::max(1, int(std::lround(w))), wantH = std::max(1, int(std::lround(h)));
      EXPECT_EQ(wantW, document->width()) << where;
      EXPECT_EQ(wantH, document->height()) << where;
      EXPECT_EQ(depth, document->depth()) << where;
      EXPECT_EQ(hasAlpha, document->hasAlpha()) << where;
      // A step after it builds on the resized pixels.
      ASSERT_TRUE(document->Flatten().IsOk()) << where;
      EXPECT_FALSE(document->hasAlpha()) << where;
      vips::VImage saved = SaveAndRead(*document, "sized.jpg");
      EXPECT_EQ(wantW, saved.width()) << where;
      EXPECT_EQ(wantH, saved.height()) << where;
      EXPECT_EQ(wantW, document->width()) << where;
    }
  }
  auto document = OpenOk(jpeg);
  for (double bad : {0.0, -5.0, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(kLmErrParam, document->Resize(bad, 10).Code()) << bad;
  }
  EXPECT_EQ(1000, document->width());
}

TEST_F(DocumentTest, DownsizeShrinksOnLoadLeavingTwiceForTheResampler) {
  std::string plain = fixtures::WriteJpeg(File("plain.jpg"), 1600, 1200);
  std::string turned = fixtures::WriteJpeg(File("turned.jpg"), 1600, 1200, {.orientation = 6});
  // Large enough for a 1/8 decode from about 11.4 times down.
  std::string large = fixtures::WriteJpeg(File("large.jpg"), 2400, 1800);
  // WebP's decoder scales too, to the rounded size: 1601 / 4 is no whole number.
  const std::string web = File("web.webp");
  fixtures::Quadrants(1601, 1201).webpsave(web.c_str());
  struct Case {
    std::string path;
    double w, h;
    int shrink;
  };
  const Case cases[] = {
      {plain, 100, 75, 8},   // 16x
      {plain, 101, 76, 4},   // just under 16x
      {plain, 200, 150, 4},  // 8x
      {plain, 400, 300, 2},  // 4x
      {plain, 401, 301, 1},  // under 4x: a 2x shrink would leave less than 2x
      {plain, 2000, 1500, 1}, {turned, 75, 100, 8},  // the turn is taken into account
      {web, 100, 75, 8},      {web, 200, 150, 4},
      {web, 401, 301, 1},     {large, 210, 157, 8},  // 11.4x
      {large, 212, 159, 4},                          // just under 11.4x
      {plain, 130, 97.5, 4},                         // 12x, but too small an image for 1/8
      {web, 130, 97.5, 4},  // WebP keeps its decoder's 1/8 for 16x and more
  };
  for (const Case& c : cases) {
    auto document = OpenOk(c.path);
    ASSERT_TRUE(document->Resize(c.w, c.h).IsOk());
    vips::VImage saved = SaveAndRead(*document, "small.jpg");
    EXPECT_EQ(c.shrink, document->lastLoadShrink()) << c.path << " to " << c.w;
    EXPECT_EQ(std::lround(c.w), saved.width());
    EXPECT_EQ(std::lround(c.h), saved.height());
  }
  // The largest size asked decides: a resize that enlarges again what the first one reduced.
  {
    auto document = OpenOk(large);
    ASSERT_TRUE(document->Resize(100, 75).IsOk());
    ASSERT_TRUE(document->Resize(300, 225).IsOk());
    SaveAndRead(*document, "again.jpg");
    EXPECT_EQ(4, document->lastLoadShrink());
    // And a limit set in the options holds.
    document = OpenOk(large, {.largestLoadShrink = 2});
    ASSERT_TRUE(document->Resize(100, 75).IsOk());
    SaveAndRead(*document, "limited.jpg");
    EXPECT_EQ(2, document->lastLoadShrink());
  }
  // The picture survives the shrink: the turned one has red at the top right.
  auto document = OpenOk(turned);
  ASSERT_TRUE(document->Resize(75, 100).IsOk());
  ExpectQuadrants(SaveAndRead(*document, "t.jpg"), kBlue, kRed, kWhite, kGreen, 40);
  document = OpenOk(web);
  ASSERT_TRUE(document->Resize(100, 75).IsOk());
  ExpectQuadrants(SaveAndRead(*document, "w.jpg"), kRed, kGreen, kBlue, kWhite, 40);
}

TEST_F(DocumentTest, ThumbnailAfterSaveStartsFromTheSavedImage) {
  std::string path = fixtures::WriteJpeg(File("photo.jpg"), 1200, 900);
  auto document = OpenOk(path);
  ASSERT_TRUE(document->Resize(350, 262.5).IsOk());
  // Called for its effect on the document, which keeps the 350-pixel image in memory; the picture
  // read back is not needed.
  SaveAndRead(*document, "image.jpg");
  // The source is gone: the thumbnail can only come from the image kept by the first save.
  fs::remove(path);
  ASSERT_TRUE(document->Resize(75, 56).IsOk());
  vips::VImage thumb = SaveAndRead(*document, "thumb.jpg");
  // Zero means that nothing was loaded from a file for this save, whereas a load at full size
  // reports 1.
  EXPECT_EQ(0, document->lastLoadShrink());
  EXPECT_EQ(75, thumb.width());
  EXPECT_EQ(56, thumb.height());
  ExpectQuadrants(thumb, kRed, kGreen, kBlue, kWhite, 40);
}

TEST_F(DocumentTest, RotationTurnsClockwise) {
  struct Case {
    double degrees;
    int width, height;
    std::vector<double> topLeft, topRight, bottomLeft, bottomRight;
  };
  // Positive angles turn clockwise. 270 and -90 are the same turn and share their expected
  // colours, and -360 must give the picture back unchanged. Quarter turns swap the sides, 80 x 60
  // becoming 60 x 80, without adding a border.
  const Case cases[] = {
      {90, 60, 80, kBlue, kRed, kWhite, kGreen},   {-90, 60, 80, kGreen, kWhite, kRed, kBlue},
      {270, 60, 80, kGreen, kWhite, kRed, kBlue},  {180, 80, 60, kWhite, kBlue, kGreen, kRed},
      {-360, 80, 60, kRed, kGreen, kBlue, kWhite},
  };
  std::string path = fixtures::WriteJpeg(File("q.jpg"), 80, 60);
  for (const Case& c : cases) {
    auto document = OpenOk(path);
    ASSERT_TRUE(document->Rotate(c.degrees).IsOk());
    EXPECT_EQ(c.width, document->width()) << c.degrees;
    EXPECT_EQ(c.height, document->height()) << c.degrees;
    // ExpectQuadrants knows only the corner's name, so the trace adds the angle to its failure
    // messages.
    SCOPED_TRACE(c.degrees);
    ExpectQuadrants(SaveAndRead(*document, "r.jpg"), c.topLeft, c.topRight, c.bottomLeft,
                    c.bottomRight, 30);
  }
}

TEST_F(DocumentTest, FreeAngleEnlargesTheCanvasWithWhiteCorners) {
  auto document = OpenOk(fixtures::WriteJpeg(File("q.jpg"), 100, 100));
  ASSERT_TRUE(document->Rotate(45).IsOk());
  // A square of side 100 standing on its corner is as wide as its diagonal, 100 * 1.414, about
  // 141; the tolerance leaves room for rounding in the resampler.
  EXPECT_NEAR(141, document->width(), 2);
  EXPECT_NEAR(141, document->height(), 2);
  vips::VImage saved = SaveAndRead(*document, "r.jpg");
  // The empty triangle in each corner has legs of about 70 pixels, so a 12 x 12 sample lies well
  // inside it.
  ExpectColour(kWhite, fixtures::MeanColour(saved, 0, 0, 12, 12), 10, "corner");
  // Clockwise: the red top left quadrant now points up.
  ExpectColour(kRed, fixtures::MeanColour(saved, 66, 25, 8, 8), 40, "top");
}

TEST_F(DocumentTest, ModeAndDepthConversionsKeepTheColours) {
  {
    auto deep = OpenOk(fixtures::WriteTiff16(File("deep.tif"), 64, 48));
    ASSERT_TRUE(deep->ConvertToEightBits().IsOk());
    EXPECT_EQ(8, deep->depth());
    ExpectQuadrants(SaveAndRead(*deep, "deep.jpg"), kRed, kGreen, kBlue, kWhite, 30);
  }
  // Runs with and without an embedded profile, since the conversion has to find its source colours
  // in another way when the file brings none.
  for (bool withProfile : {true, false}) {
    SCOPED_TRACE(withProfile ? "CMYK with profile" : "CMYK without profile");
    auto cmyk = OpenOk(fixtures::WriteCmykJpeg(File("cmyk.jpg"), 64, 48, withProfile));
    ASSERT_TRUE(cmyk->ConvertToRGB(true).IsOk());
    EXPECT_EQ(ColorMode::kRGB, cmyk->mode());
    // Printed colours are duller than the screen's primaries: each quadrant is led by its own
    // channel, and no ink is white.
    vips::VImage saved = SaveAndRead(*cmyk, "cmyk-out.jpg");
    ASSERT_EQ(3, saved.bands());
    int w = saved.width() / 2, h = saved.height() / 2;
    // In quadrant order, so the index of each of the first three corners is also the channel that
    // should lead there: 0 red, 1 green, 2 blue. The fourth corner is the one without ink and is
    // checked on its own below.
    const int corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int leading = 0; leading < 3; ++leading) {
      std::vector<double> colour =
          fixtures::MeanColour(saved, corners[leading][0] + 4, corners[leading][1] + 4, 8, 8);
      for (int other = 0; other < 3; ++other) {
        if (other != leading) {
          EXPECT_GT(colour[leading], colour[other] + 60) << leading;
        }
      }
    }
    ExpectColour(kWhite, fixtures::MeanColour(saved, w + 4, h + 4, 8, 8), 8, "no ink");
  }
  {
    auto bits = OpenOk(fixtures::WriteBitmap(File("bits.png"), 64, 48));
    ASSERT_TRUE(bits->ConvertToGrayscale().IsOk());
    EXPECT_EQ(ColorMode::kGrayscale, bits->mode());
    EXPECT_EQ(8, bits->depth());
    // Goes on from the grayscale result, so this covers the two steps in a row: one bit to
    // eight-bit gray, then gray to three channels.
    ASSERT_TRUE(bits->ConvertToRGB(true).IsOk());
    vips::VImage saved = SaveAndRead(*bits, "bits.jpg");
    EXPECT_EQ(3, saved.bands());
    ExpectQuadrants(saved, kBlack, kWhite, kBlack, kWhite, 10);
  }
  {
    auto gray = OpenOk(fixtures::WriteJpeg(File("colour.jpg"), 64, 48));
    ASSERT_TRUE(gray->ConvertToGrayscale().IsOk());
    EXPECT_EQ(ColorMode::kGrayscale, gray->mode());
    vips::VImage saved = SaveAndRead(*gray, "gray.jpg");
    // This area lies inside the quadrant that was pure red. Reading three channels from it shows
    // that a gray document is saved with three bands, so lost colour appears as equal values.
    std::vector<double> topLeft = fixtures::MeanColour(saved, 8, 6, 16, 12);
    EXPECT_NEAR(topLeft[0], topLeft[1], 3);  // no colour left
    EXPECT_NEAR(topLeft[1], topLeft[2], 3);
  }
}

TEST_F(DocumentTest, MultichannelBecomesRgbOnlyThroughGrayscale) {
  auto document = OpenOk(fixtures::WriteMultichannelTiff(File("five.tif"), 64, 48));
  // The refusal must leave the mode as it was, and the same document must still accept the two
  // conversions that follow.
  EXPECT_EQ(kLmErrImageEngine, document->ConvertToRGB(true).Code());
  EXPECT_EQ(ColorMode::kMultichannel, document->mode());
  ASSERT_TRUE(document->ConvertToGrayscale().IsOk());
  ASSERT_TRUE(document->ConvertToRGB(true).IsOk());
  EXPECT_EQ(ColorMode::kRGB, document->mode());
  // The first channel is the quadrants' red.
  ExpectQuadrants(SaveAndRead(*document, "five.jpg"), kWhite, kBlack, kBlack, kWhite, 10);
}

TEST_F(DocumentTest, FlattenComposesOntoWhite) {
  struct Case {
    int alpha;
    std::vector<double> colour;
  };
  // The picture is red throughout. At alpha 128 the white behind shows through with weight 127 /
  // 255, which lifts green and blue from 0 to 127, while red is 255 in both layers and stays
  // there.
  const Case cases[] = {{0, kWhite}, {128, {255, 127, 127}}, {255, kRed}};
  for (const Case& c : cases) {
    auto document = OpenOk(fixtures::WriteRgbaPng(File("a.png"), 32, 32, c.alpha));
    ASSERT_TRUE(document->Flatten().IsOk());
    EXPECT_FALSE(document->hasAlpha());
    vips::VImage saved = SaveAndRead(*document, "a.jpg");
    EXPECT_EQ(3, saved.bands());
    ExpectColour(c.colour, fixtures::MeanColour(saved, 4, 4, 24, 24), 6,
                 "alpha " + std::to_string(c.alpha));
  }
  // Saving without flattening first still writes white behind transparency.
  auto unflattened = OpenOk(fixtures::WriteRgbaPng(File("b.png"), 32, 32, 0));
  ExpectColour(kWhite, fixtures::MeanColour(SaveAndRead(*unflattened, "b.jpg"), 4, 4, 24, 24), 6,
               "unflattened");
}

TEST_F(DocumentTest, CaptionComesFromIptcThenXmpThenExif) {
  struct Case {
    std::vector<std::pair<CaptionField, std::string>> fields;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {{{CaptionField::kIptc, "From IPTC"}}, "From IPTC"},
      {{{CaptionField::kXmp, "海边的日落"}}, "海边的日落"},
      {{{CaptionField::kExif, "From EXIF"}}, "From EXIF"},
      {{{CaptionField::kExif, "exif"}, {CaptionField::kXmp, "xmp"}, {CaptionField::kIptc, "iptc"}},
       "iptc"},
      {{{CaptionField::kExif, "exif"}, {CaptionField::kXmp, "xmp"}}, "xmp"},
      {{{CaptionField::kExif, "    "}}, std::nullopt},  // cameras pad an empty field
      {{}, std::nullopt},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = fixtures::WriteJpeg(
        File(std::string("c").append(std::to_string(n++)).append(".jpg")), 16, 16);
    for (const auto& [field, text] : c.fields) fixtures::EmbedCaption(path, field, text);
    auto document = OpenOk(path);
    EXPECT_EQ(c.want, document->Caption()) << path;
    // A duplicate reads the same caption.
    EXPECT_EQ(c.want, document->Duplicate("copy")->Caption()) << path;
  }
}

TEST_F(DocumentTest, SavedJpegIsBaselineSrgbWithoutPrivateMetadata) {
  std::string path = fixtures::WriteJpeg(File("phone.jpg"), 64, 48);
  fixtures::EmbedGps(path);
  fixtures::EmbedCaption(path, CaptionField::kXmp, "home address");
  fixtures::EmbedCaption(path, CaptionField::kIptc, "home address");
  // Makes sure that the source really carries private data; without this, the check on the saved
  // file could pass because there was nothing to remove.
  ASSERT_TRUE(fixtures::HasPrivateMetadata(path));
  auto document = OpenOk(path);
  vips::VImage saved = SaveAndRead(*document, "public.jpg");
  EXPECT_FALSE(fixtures::HasPrivateMetadata(File("public.jpg")));
  // get_typeof gives 0 for a field that is absent. The "interlaced" check below uses the same
  // rule, as libvips sets that field on progressive files.
  EXPECT_EQ(0, saved.get_typeof(VIPS_META_EXIF_NAME));
  EXPECT_EQ(VIPS_INTERPRETATION_sRGB, saved.interpretation());
  EXPECT_EQ(0, saved.get_typeof("interlaced"));
}

TEST_F(DocumentTest, SaveReplacesAtomicallyAndLeavesNoTemporaryFile) {
  auto document = OpenOk(fixtures::WriteJpeg(File("src.jpg"), 64, 48));
  fs::create_directory(temp_.Path() / "out");
  std::string target = (temp_.Path() / "out" / "image.jpg").string();
  fixtures::WriteText(target, "");  // the module creates the file before the save
  ASSERT_TRUE(document->SaveJpeg(target, 5).IsOk());
  // The placeholder was empty, so a size above 100 bytes shows that it was replaced by real
  // content. The second save then covers replacing a finished image.
  EXPECT_GT(fs::file_size(target), 100u);
  ASSERT_TRUE(document->SaveJpeg(target, 5).IsOk());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp_.Path() / "out")) {
    names.push_back(entry.path().filename().string());
  }
  // Compares the whole folder content, so a leftover temporary file fails the test whatever it is
  // called.
  EXPECT_EQ(std::vector<std::string>{"image.jpg"}, names);

  // A folder that is not there: nothing is written.
  Status missing = document->SaveJpeg(File("nowhere/image.jpg"), 5);
  EXPECT_EQ(kLmErrFileNotFound, missing.Code());
  EXPECT_NE(std::string::npos, missing.Message().find("nowhere")) << missing.Message();
  // A path that cannot be replaced (a folder): the save fails and its temporary file goes.
  fs::create_directory(temp_.Path() / "out" / "taken.jpg");
  EXPECT_EQ(kLmErrIO, document->SaveJpeg((temp_.Path() / "out" / "taken.jpg").string(), 5).Code());
  // The two entries are "image.jpg" and the folder "taken.jpg". The empty braces make a default
  // directory_iterator, which is the end of a listing.
  EXPECT_EQ(2, std::distance(fs::directory_iterator(temp_.Path() / "out"), {}));
}

TEST_F(DocumentTest, HigherQualityNeverGivesASmallerFile) {
  std::string path = fixtures::WriteJpeg(File("photo.jpg"), fixtures::PhotoLike(320, 240, 1), 98);
  auto document = OpenOk(path);
  uintmax_t previous = 0, lowest = 0;
  for (int quality = kLowestJpegQuality; quality <= kHighestJpegQuality; ++quality) {
    std::string out = File(std::string("q").append(std::to_string(quality)).append(".jpg"));
    ASSERT_TRUE(document->SaveJpeg(out, quality).IsOk());
    uintmax_t size = fs::file_size(out);
    EXPECT_GE(size, previous) << "quality " << quality;
    previous = size;
    if (quality == kLowestJpegQuality) lowest = size;
  }
  EXPECT_GT(previous, 3 * lowest);
  // Outside the scale the ends are used.
  ASSERT_TRUE(document->SaveJpeg(File("over.jpg"), 40).IsOk());
  EXPECT_EQ(previous, fs::file_size(File("over.jpg")));
}

TEST_F(DocumentTest, DuplicateIsIndependent) {
  auto original = OpenOk(fixtures::WriteJpeg(File("o.jpg"), 64, 48));
  auto copy = original->Duplicate("o copy.jpg");
  ASSERT_TRUE(copy->Resize(32, 24).IsOk());
  ASSERT_TRUE(copy->Rotate(90).IsOk());
  EXPECT_EQ("o copy.jpg", copy->title());
  // The copy went from 64 x 48 to 32 x 24 and was then turned to 24 x 32, while the original must
  // keep its size. Both are saved below, so shared pixels would show as well as shared sizes.
  EXPECT_EQ(24, copy->width());
  EXPECT_EQ(64, original->width());
  EXPECT_EQ(48, SaveAndRead(*original, "o-out.jpg").height());
  EXPECT_EQ(32, SaveAndRead(*copy, "c-out.jpg").height());
}

TEST_F(DocumentTest, AwkwardFileNamesOpenAndSave) {
  for (const std::string& name : fixtures::AwkwardNames()) {
    auto document = OpenOk(fixtures::WriteJpeg(File(name), 20, 10));
    ASSERT_TRUE(document) << name;
    EXPECT_EQ(name, document->title());
    // The prefix keeps the save from replacing its own source and leaves the awkward part of the
    // name unchanged in the target path.
    ASSERT_TRUE(document->SaveJpeg(File("out " + name), 5).IsOk()) << name;
    EXPECT_TRUE(fs::exists(File("out " + name))) << name;
  }
}

// What a failed operation must leave as it found: the state every later step starts from.
struct DocumentState {
  std::string stepsKey;
  int width, height, depth;
  ColorMode mode;
  bool hasAlpha, keepsPixels;
  bool operator==(const DocumentState&) const = default;
};

DocumentState StateOf(Document& document) {
  return {document.stepsKey(), document.width(),    document.height(),         document.depth(),
          document.mode(),     document.hasAlpha(), !document.kept().is_null()};
}

// Every operation is safe to run twice (Document.h): the host runs one again when its failure
// may carry a worker's message. A failure leaves the document as it was, a second run fails
// alike, and once the cause is gone a run gives what a single run on a fresh document gives.
TEST_F(DocumentTest, AFailedOperationLeavesTheDocumentFitToRunAgain) {
  const std::string photo = fixtures::WriteJpeg(File("photo.jpg"), 64, 48);
  std::string whole;
  ASSERT_TRUE(ReadWholeFile(photo, &whole).IsOk());
  const std::string damaged = File("damaged.jpg");
  fixtures::WriteTruncatedJpeg(damaged, 64, 48, 0.4);
  std::string broken;
  ASSERT_TRUE(ReadWholeFile(damaged, &broken).IsOk());
  const auto writeSource = [&](const std::string& bytes) {
    std::ofstream(photo, std::ios::binary | std::ios::trunc) << bytes;
  };
  std::string encoded;
  struct Case {
    const char* name;
    std::string path;
    std::function<Status(Document&)> operation;
    // Damages the source after the open; null where the cause is elsewhere.
    bool damagesSource;
    // Takes the cause away again; null where it is the operation's own arguments.
    std::function<void()> mend;
  };
  const std::string missingFolder = File("not-yet") + "/out.jpg";
  const Case cases[] = {
      {"a save whose source was damaged since the open", photo,
       [&](Document& d) { return d.SaveJpeg(File("out.jpg"), 8); }, true,
       [&] { writeSource(whole); }},
      {"an encode whose source was damaged since the open", photo,
       [&](Document& d) { return d.EncodeJpeg(8, &encoded); }, true, [&] { writeSource(whole); }},
      {"a save into a folder that is not there", photo,
       [&](Document& d) { return d.SaveJpeg(missingFolder, 8); }, false,
       [&] { fs::create_directory(File("not-yet")); }},
      {"a resize over the pixel limit", photo,
       [](Document& d) { return d.Resize(200'000, 200'000); }, false, nullptr},
      {"a resize to no size", photo, [](Document& d) { return d.Resize(0, 48); }, false, nullptr},
      {"RGB straight from multichannel", fixtures::WriteMultichannelTiff(File("five.tif"), 64, 48),
       [](Document& d) { return d.ConvertToRGB(true); }, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSource(whole);
    auto document = OpenOk(c.path);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->Resize(32, 24).IsOk());
    if (c.damagesSource) writeSource(broken);
    const DocumentState before = StateOf(*document);
    const Status first = c.operation(*document);
    ASSERT_FALSE(first.IsOk());
    EXPECT_EQ(before, StateOf(*document));
    const Status second = c.operation(*document);
    EXPECT_EQ(first.Code(), second.Code());
    EXPECT_EQ(first.Message(), second.Message());
    EXPECT_EQ(before, StateOf(*document));
    if (!c.mend) continue;

    c.mend();
    ASSERT_TRUE(c.operation(*document).IsOk());
    auto fresh = OpenOk(c.path);
    ASSERT_TRUE(fresh->Resize(32, 24).IsOk());
    std::string once, again;
    ASSERT_TRUE(fresh->EncodeJpeg(8, &once).IsOk());
    ASSERT_TRUE(document->EncodeJpeg(8, &again).IsOk());
    EXPECT_EQ(once, again);
  }
}

}  // namespace
}  // namespace host::image
