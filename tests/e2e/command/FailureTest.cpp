// What the command does with sources, styles and command lines that cannot give a gallery:
// the exit status, the message, and nothing lost or left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "CommandFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Contents(const fs::path& file) {
  // A file that cannot be opened reads as an empty string, so a missing file shows up in the
  // caller's comparison and not as an error here.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(CommandTest, AnEmptySourceWritesNothingAndLeavesNoFolders) {
  const fs::path empty = temp.Path() / "empty";
  // The source exists but holds nothing, which is a different case from a source that does not
  // exist; BadCommandLinesSayWhatIsWrong expects status 2 for that one.
  fs::create_directories(empty);
  const CommandResult result = Run({"build", empty.string(), gallery.string()});
  EXPECT_EQ(1, result.status) << result.Describe();
  EXPECT_TRUE(
      Has(result.err, "error: There are no image files to process in " + empty.string() + "."))
      << result.Describe();
  EXPECT_TRUE(Has(result.err, "no gallery was written")) << result.Describe();
  // The destination and its parent were made by the command, and go again.
  EXPECT_FALSE(fs::exists(temp.Path() / "out")) << result.Describe();

  // A destination that was there stays as it was: no empty output folders in it.
  fs::create_directories(gallery);
  // The same build again, this time into a folder that exists, so that removing what the command
  // made can be told from removing what was there before.
  const CommandResult into = Run({"build", empty.string(), gallery.string()});
  EXPECT_EQ(1, into.status) << into.Describe();
  EXPECT_TRUE(fs::is_empty(gallery)) << into.Describe();
}

TEST_F(CommandTest, DamagedAndForeignFilesAreSkippedAndKept) {
  // Three files that cannot become photos: a JPEG cut short, text under a photo's extension, and a
  // plain text file. None is added to photoList, so the ExpectGallery call below also fails if one
  // of them gets a thumbnail.
  fixtures::WriteTruncatedJpeg((photos / "cut.jpg").string(), 800, 600, 0.3);
  fixtures::WriteText((photos / "notes.jpg").string(), "not a photo");
  fixtures::WriteText((photos / "README.txt").string(), "holiday photos");
  // Taken after the bad files are written, so the comparison at the end covers them as well as the
  // good photos.
  const auto sourceBefore = Stamps(photos);
  const CommandResult result = Run({"build", photos.string(), gallery.string()});
  // A gallery of the photos that could be read: a success, with the plug-in's note.
  EXPECT_EQ(0, result.status) << result.Describe();
  EXPECT_TRUE(Has(result.err, "note: Some files in " + photos.string() + " could not be opened"))
      << result.Describe();
  // The text file counts as well: cut.jpg, notes.jpg and README.txt make three.
  EXPECT_TRUE(Has(result.err, "3 failed")) << result.Describe();
  ExpectGallery(gallery, photoList);
  // README.jpg is the name a thumbnail of README.txt would have, since the gallery replaces the
  // extension.
  for (const char* name : {"cut.jpg", "notes.jpg", "README.jpg"}) {
    EXPECT_FALSE(fs::exists(gallery / "thumbnails" / name)) << name;
  }
  EXPECT_EQ(sourceBefore, Stamps(photos));
}

TEST_F(CommandTest, APhotoTheUserMayNotReadIsSkippedAndKept) {
  // The superuser can read a file whatever its mode, so the photo would be built and the
  // expectations below would fail.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not keep the superuser out";
  fixtures::WriteJpeg((photos / "private.jpg").string(), 300, 200);
  fs::permissions(photos / "private.jpg", fs::perms::none);
  const CommandResult result = Run({"build", photos.string(), gallery.string()});
  EXPECT_EQ(0, result.status) << result.Describe();
  EXPECT_TRUE(Has(result.err, "note: Some files in " + photos.string() + " could not be opened"))
      << result.Describe();
  EXPECT_TRUE(Has(result.err, "1 failed")) << result.Describe();
  // photoList was filled before private.jpg was written, so the gallery must match the other
  // photos exactly, without a thumbnail more.
  ExpectGallery(gallery, photoList);
  EXPECT_FALSE(fs::exists(gallery / "thumbnails" / "private.jpg"));
  // Looking at the file's type needs access to its folder, not to the file, so this works although
  // the mode is still none.
  EXPECT_TRUE(fs::is_regular_file(photos / "private.jpg"));
}

TEST_F(CommandTest, OnlyUnreadableFilesGiveNoGallery) {
  const fs::path bad = temp.Path() / "bad";
  fs::create_directories(bad);
  // One file with a photo's extension and no picture in it. Unlike the skipped files in the tests
  // above, nothing readable stands beside it, so the run must fail instead of noting the file and
  // going on.
  fixtures::WriteText((bad / "a.jpg").string(), "text");
  const CommandResult result = Run({"build", bad.string(), gallery.string()});
  EXPECT_EQ(1, result.status) << result.Describe();
  EXPECT_TRUE(Has(result.err, "error: No file in " + bad.string() + " could be opened as a photo"))
      << result.Describe();
  // The command would have had to make "out" for the gallery; it must be gone again after the
  // failure.
  EXPECT_FALSE(fs::exists(temp.Path() / "out")) << result.Describe();
  EXPECT_TRUE(fs::is_regular_file(bad / "a.jpg"));
}

TEST_F(CommandTest, APhotoOverThePixelLimitIsSkippedByNameAndTheRestBuilt) {
  const fs::path source = temp.Path() / "phone";
  fs::create_directories(source);
  // A phone camera's 108 megapixels; flat, so that it is quick to write and to read.
  (vips::VImage::black(12000, 9000, vips::VImage::option()->set("bands", 3)) + 90)
      .cast(VIPS_FORMAT_UCHAR)
      .jpegsave((source / "phone.jpg").c_str());
  fixtures::WriteJpeg((source / "small.jpg").string(), 300, 200);
  // A PNG source, whose gallery files get the .jpg extension; the thumbnail is looked up as
  // clear.jpg below.
  fixtures::WriteRgbaPng((source / "clear.png").string(), 120, 160, 128);

  // 12000 x 9000 is 108 million pixels, just over the 100 megapixels allowed here, while the two
  // small photos are far below it.
  const CommandResult limited =
      Run({"build", source.string(), gallery.string(), "--no-resize", "--pixel-limit", "100"});
  EXPECT_EQ(0, limited.status) << limited.Describe();
  EXPECT_TRUE(Has(limited.err,
                  "skipped: could not open phone.jpg: 12000 x 9000 pixels are more than the "
                  "host's limit of 100 megapixels"))
      << limited.Describe();
  // The skipped photo is counted under "failed" and not among the images: two images and one
  // failure from three files.
  EXPECT_TRUE(Has(limited.err, "2 images, 2 exported, 0 up to date, 1 failed"))
      << limited.Describe();
  EXPECT_FALSE(fs::exists(gallery / "images" / "phone.jpg"));
  EXPECT_TRUE(fs::is_regular_file(gallery / "thumbnails" / "clear.jpg"));
  // With --no-resize the image keeps the photo's own width of 300.
  EXPECT_EQ(300, vips::VImage::new_from_file((gallery / "images" / "small.jpg").c_str()).width());

  // The default limit holds today's cameras: the photo is built at its own size.
  const CommandResult built = Run({"build", source.string(), gallery.string(), "--no-resize"});
  EXPECT_EQ(0, built.status) << built.Describe();
  // Depends on the first run having filled the same gallery with the same --no-resize setting: the
  // two small photos are up to date and only the phone photo is exported. Emptying the gallery
  // between the runs would change these counts.
  EXPECT_TRUE(Has(built.err, "3 images, 1 exported, 2 up to date, 0 failed")) << built.Describe();
  EXPECT_EQ(12000, vips::VImage::new_from_file((gallery / "images" / "phone.jpg").c_str()).width());
}

// Gives the tests a private copy of the styles folder, so that they can add and damage styles
// without touching those of the build tree. A test reaches the copy by passing --styles.
class BrokenStyleTest : public CommandTest {
 protected:
  void SetUp() override {
    // The installed styles and one whose templates are missing.
    styles = temp.Path() / "styles";
    fs::copy(InstalledStyles(), styles, fs::copy_options::recursive);
    // The folder stays empty: it can be chosen by name with --style, but there is no template in
    // it to build pages from.
    fs::create_directories(styles / "残缺");
  }
  fs::path styles;
};

TEST_F(BrokenStyleTest, YesFallsBackOnTheBuiltInPages) {
  // --yes answers the question about the built-in pages in advance, which a run without a terminal
  // could not do otherwise.
  const CommandResult result = Run({"build", photos.string(), gallery.string(), "--styles",
                                    styles.string(), "--style", "残缺", "--yes"});
  EXPECT_EQ(0, result.status) << result.Describe();
  EXPECT_TRUE(Has(result.err, "question: The style 残缺 could not be used;")) << result.Describe();
  ExpectGallery(gallery, photoList);
  // Lies among the gallery images without upsetting ExpectGallery, which counts the files of the
  // thumbnails folder only.
  EXPECT_TRUE(fs::is_regular_file(gallery / "images" / "next.gif"));
}

TEST_F(BrokenStyleTest, NoOrNoTerminalWritesNoPages) {
  // The second entry is an empty list: no answer on the command line, and standard input is no
  // terminal, so nobody can be asked. Both rounds must end the same way.
  for (const std::vector<std::string>& answer : {std::vector<std::string>{"--no"}, {}}) {
    // Each round starts without a gallery; otherwise the thumbnails left by the first would
    // satisfy the count in the second.
    fs::remove_all(temp.Path() / "out");
    std::vector<std::string> arguments = {
        "build", photos.string(), gallery.string(), "--styles", styles.string(), "--style", "残缺"};
    arguments.insert(arguments.end(), answer.begin(), answer.end());
    const CommandResult result = Run(arguments);
    EXPECT_EQ(1, result.status) << result.Describe();
    EXPECT_TRUE(Has(result.err, "Build the built-in pages instead?")) << result.Describe();
    EXPECT_TRUE(Has(result.err, "no gallery was written")) << result.Describe();
    // Only the pages are held back. This differs from an empty source, where the destination
    // itself goes again.
    EXPECT_TRUE(CheckLinks(gallery).pages.empty()) << result.Describe();
    // The exported photos stay for the next build.
    EXPECT_EQ(photoList.size(), FileNames(gallery / "thumbnails").size());
  }
}

TEST_F(BrokenStyleTest, TemplatesThatAreNoFilesEndInSecondsWithTheFallback) {
  const fs::path source = temp.Path() / "few";
  fs::create_directories(source);
  fixtures::WriteJpeg((source / "a.jpg").string(), 300, 200);
  fixtures::WriteJpeg((source / "b.jpg").string(), 200, 300);
  const fs::path fifo = temp.Path() / "fifo";
  // Opening a FIFO for reading blocks until a writer appears, and none does here. A command that
  // opened it the ordinary way would hang until the timeout.
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  enum Stand { kZero, kRandom, kFifo, kFolder, kTooLarge };
  // Stand-ins for the files of a copy of a style; a frame set page is an added file.
  const struct {
    const char* file;
    Stand stand;
  } kCases[] = {
      {"IndexPage.htm", kZero},    {"SubPage.htm", kRandom},     {"Thumbnail.htm", kFifo},
      {"Caption.htm", kFolder},    {"IndexPage.htm", kTooLarge}, {"FrameSet.htm", kZero},
      {"FrameSet.htm", kRandom},   {"FrameSet.htm", kFifo},      {"FrameSet.htm", kFolder},
      {"FrameSet.htm", kTooLarge},
  };
  for (const auto& c : kCases) {
    const std::string shown = std::string(c.file) + " stand-in " + std::to_string(c.stand);
    const fs::path style = styles / "替身";
    fs::remove_all(style);
    fs::copy(styles / "简单", style, fs::copy_options::recursive);
    const fs::path file = style / c.file;
    // Does nothing when the style has no such file, as with the added frame set page. For a
    // template it clears the name, because creating a link over an existing file would throw.
    fs::remove(file);
    switch (c.stand) {
      case kZero:
        // This device and /dev/urandom never reach an end of file, so reading until the end would
        // not finish.
        fs::create_symlink("/dev/zero", file);
        break;
      case kRandom:
        fs::create_symlink("/dev/urandom", file);
        break;
      case kFifo:
        fs::create_symlink(fifo, file);
        break;
      case kFolder:
        // A folder under the template's name: the name exists, but there is no file to read.
        fs::create_directories(file);
        break;
      case kTooLarge:
        // 1048577 bytes, one more than the 1048576 named in the expected message, so the case sits
        // right at the limit.
        std::ofstream(file) << std::string(1024 * 1024 + 1, ' ');
        break;
    }
    fs::remove_all(temp.Path() / "out");
    // Calls RunVitrine directly and therefore passes --config itself. kRefusesQuickly kills a run
    // after 20 seconds; its status is then -1, which matches neither value expected below.
    const CommandResult result =
        RunVitrine({"build", source.string(), gallery.string(), "--styles", styles.string(),
                    "--style", "替身", "--yes", "--config", config.string()},
                   configHome, kRefusesQuickly);
    // The alert of a template too large is an error, and a link in a style is refused by name:
    // the gallery is written, the status says the style failed.
    const bool isLink = c.stand == kZero || c.stand == kRandom || c.stand == kFifo;
    // The condition groups as (too large or link) ? 1 : 0, so only the folder cases expect 0.
    // ASSERT ends the test at the first wrong status, before the checks of the gallery.
    ASSERT_EQ(c.stand == kTooLarge || isLink ? 1 : 0, result.status) << shown << "\n"
                                                                     << result.Describe();
    // Comparing with isLink checks both directions: the message must appear for the three kinds of
    // link and must be absent for a folder or a large file.
    EXPECT_EQ(isLink, Has(result.err, "the style's file " + file.string() + " is a symbolic link"))
        << shown << "\n"
        << result.Describe();
    // A required template gives the question and the built-in pages; a frame set page that is
    // no file makes an ordinary style.
    const bool isFrameSet = std::string(c.file) == "FrameSet.htm";
    EXPECT_EQ(!isFrameSet, Has(result.err, "Build the built-in pages instead?"))
        << shown << "\n"
        << result.Describe();
    EXPECT_EQ(c.stand == kTooLarge, Has(result.err, "larger than the limit of 1048576 bytes"))
        << shown << "\n"
        << result.Describe();
    EXPECT_FALSE(fs::exists(gallery / "FrameSet.htm")) << shown;
    EXPECT_TRUE(fs::is_regular_file(gallery / "index.htm")) << shown;
    // The oversized template is more than 1 MiB, so an index page below 64 KiB shows that its text
    // was not copied into the page.
    EXPECT_LT(fs::file_size(gallery / "index.htm"), 64u * 1024) << shown;
    for (const std::string& broken : CheckLinks(gallery).broken) {
      ADD_FAILURE() << shown << ": broken link " << broken;
    }
  }
}

// The shipped styles have Chinese folder names, which the Western code page cannot hold: the
// host can offer the module none of them, and the module would build nothing.
TEST_F(CommandTest, StylesTheCodePageCannotNameAreRefusedBeforeTheRun) {
  // The second run shows that --yes does not get past the refusal, the third that listing the
  // styles is refused like building with them.
  const std::vector<std::vector<std::string>> kRuns = {
      {"build", photos.string(), gallery.string(), "--code-page", "1252"},
      {"build", photos.string(), gallery.string(), "--code-page", "1252", "--yes"},
      {"styles", "--code-page", "1252"},
  };
  for (const std::vector<std::string>& arguments : kRuns) {
    const CommandResult result = Run(arguments);
    EXPECT_EQ(1, result.status) << result.Describe();
    EXPECT_TRUE(Has(result.err, "can be named in code page 1252 (its styles are "))
        << result.Describe();
    EXPECT_TRUE(Has(result.err, "简单")) << result.Describe();
    EXPECT_TRUE(Has(result.err, "run with --code-page utf-8")) << result.Describe();
    // Guards against an error line that has its label but no text.
    EXPECT_FALSE(Has(result.err, "error: \n")) << result.Describe();
    // Neither the pages nor the destination folder may appear, so the refusal has to come before
    // any output is made.
    EXPECT_FALSE(fs::exists(gallery)) << result.Describe();
  }
}

// A setup that code page 1252 can hold throughout: one style under an ASCII name, and two photos
// with ASCII names in a source folder of their own instead of the fixture's standard set.
class WesternStyleTest : public CommandTest {
 protected:
  void SetUp() override {
    styles = temp.Path() / "western";
    fs::create_directories(styles);
    // The parent folder must exist first, since a recursive copy creates the target folder but not
    // the folders above it. Renaming the copy is enough; the style's files are the same.
    fs::copy(InstalledStyles() / "简单", styles / "Simple", fs::copy_options::recursive);
    source = temp.Path() / "harbour";
    fs::create_directories(source);
    // The list is a member with an initializer, so it is already filled when SetUp runs.
    for (const Photo& photo : western) {
      fixtures::WriteJpeg((source / photo.relativePath).string(), photo.width, photo.height);
    }
  }
  fs::path styles, source;
  const std::vector<Photo> western = {{"quay.jpg", 800, 600}, {"boats.jpg", 600, 800}};
};

TEST_F(WesternStyleTest, BuildsInTheWesternCodePage) {
  // No --style is given: the folder passed with --styles holds a single style.
  const CommandResult result = Run({"build", source.string(), gallery.string(), "--code-page",
                                    "1252", "--styles", styles.string()});
  ASSERT_EQ(0, result.status) << result.Describe();
  ExpectGallery(gallery, western);
}

// A photo whose name the code page cannot hold is skipped with a warning, which --quiet leaves
// out like every message but the errors.
TEST_F(WesternStyleTest, ASkippedNameIsAWarningThatQuietLeavesOut) {
  // Deliberately not added to the western list, so ExpectGallery fails if the photo is built after
  // all.
  fixtures::WriteJpeg((source / "海港.jpg").string(), 400, 300);
  for (const bool quiet : {false, true}) {
    std::vector<std::string> arguments = {"build", source.string(), gallery.string(), "--code-page",
                                          "1252",  "--styles",      styles.string()};
    if (quiet) arguments.push_back("--quiet");
    const CommandResult result = Run(arguments);
    // Skipping a photo for its name does not make the run fail, with or without --quiet.
    ASSERT_EQ(0, result.status) << result.Describe();
    ExpectGallery(gallery, western);
    EXPECT_EQ(!quiet, Has(result.err, "warning: skipped ")) << result.Describe();
    EXPECT_EQ(!quiet, Has(result.err, "海港.jpg: the name cannot be given in the ANSI code page"))
        << result.Describe();
    if (quiet) {
      // Stricter than the two checks above: nothing at all may reach standard error, which rules
      // out the summary and any note as well.
      EXPECT_EQ("", result.err) << result.Describe();
    }
  }
}

// In the Western code page an English user reads the plug-in's message in English; a Chinese
// user's message cannot be held by the code page, and the alert says which message it could not
// show rather than nothing.
TEST_F(WesternStyleTest, AMessageTheCodePageCannotHoldIsNamedNotShownEmpty) {
  const fs::path empty = temp.Path() / "empty";
  fs::create_directories(empty);
  // Both rows run the same failing build and differ in the message locale alone. The second line
  // ends in a newline, so the message has to stop there; the first is only the beginning of a
  // longer one.
  const struct {
    const char* locale;
    std::string line;
  } kCases[] = {
      {"C", "error: There are no image files to process in " + empty.string() + "."},
      {"zh_CN.UTF-8",
       "error: (the plug-in's message, its string 16016, cannot be shown in code page 1252; run "
       "with --code-page utf-8 to read it)\n"},
  };
  for (const auto& c : kCases) {
    // The entry sets LC_MESSAGES, so Run leaves out its own default for it but still empties
    // LC_ALL, which would otherwise outrank the locale under test.
    const CommandResult result = Run({"build", empty.string(), gallery.string(), "--code-page",
                                      "1252", "--styles", styles.string()},
                                     {.environment = {std::string("LC_MESSAGES=") + c.locale}});
    EXPECT_EQ(1, result.status) << result.Describe();
    EXPECT_TRUE(Has(result.err, c.line)) << c.locale << "\n" << result.Describe();
    // The summary must point back to the error in both locales, even when the message itself could
    // not be shown.
    EXPECT_TRUE(Has(result.err, "no gallery was written (see the error above)"))
        << result.Describe();
  }
}

// The plug-in's messages in the user's language: Chinese, the module's own, for a Chinese
// locale; English, naming the folder, for any other (a language without a catalog too). The
// pages do not depend on it: the catalog holds messages only.
TEST_F(CommandTest, ThePluginsMessagesSpeakTheUsersLanguage) {
  const fs::path empty = temp.Path() / "empty";
  fs::create_directories(empty);
  // Includes the closing newline, so the whole message is compared and not just its beginning.
  const std::string english = "error: There are no image files to process in " + empty.string() +
                              ". Put photos in it, or choose the folder that holds them.\n";
  const std::string chinese = "error: 没有要处理的图像文件。\n";
  // The rows with two entries test precedence: LC_ALL goes before LC_MESSAGES, which goes before
  // LANG, and an empty variable counts as not set. With LC_MESSAGES at en_US and LANG at zh_CN the
  // answer is English; with LC_MESSAGES empty and LANG at zh_TW it is Chinese.
  const struct {
    std::vector<std::string> environment;
    std::string line;
  } kCases[] = {
      {{"LC_MESSAGES=C"}, english},
      {{"LC_MESSAGES=", "LANG="}, english},
      {{"LC_MESSAGES=en_GB.UTF-8"}, english},
      {{"LC_MESSAGES=fr_FR.UTF-8"}, english},
      {{"LC_MESSAGES=zh_CN.UTF-8"}, chinese},
      {{"LC_MESSAGES=", "LANG=zh_TW.UTF-8"}, chinese},
      {{"LC_ALL=zh_CN.UTF-8", "LC_MESSAGES=en_US.UTF-8"}, chinese},
      {{"LC_MESSAGES=en_US.UTF-8", "LANG=zh_CN.UTF-8"}, english},
  };
  std::string pages;
  for (const auto& c : kCases) {
    std::string shown;
    for (const std::string& e : c.environment) shown += e + " ";
    // Uses a destination apart from the gallery folder, which the successful builds below write to
    // and compare.
    const CommandResult refused = Run({"build", empty.string(), (temp.Path() / "none").string()},
                                      {.environment = c.environment});
    EXPECT_EQ(1, refused.status) << shown << refused.Describe();
    EXPECT_TRUE(Has(refused.err, c.line)) << shown << refused.Describe();

    // Collation follows LC_ALL too, so the pages are compared for LC_MESSAGES alone.
    if (c.environment.size() != 1) continue;
    // Without this a later round could find the pages of the round before and compare those with
    // themselves.
    fs::remove_all(gallery);
    const CommandResult built =
        Run({"build", photos.string(), gallery.string()}, {.environment = c.environment});
    ASSERT_EQ(0, built.status) << shown << built.Describe();
    const std::string index =
        Contents(gallery / "index.htm") + Contents(gallery / "pages" / "landscape.htm");
    // The first build, under the C locale, becomes the reference for the later ones.
    if (pages.empty()) pages = index;
    EXPECT_EQ(pages, index) << shown << ": the pages differ with the language of the messages";
  }
}

TEST_F(CommandTest, ADestinationInsideTheSourceIsRefused) {
  // The stamps show that the refused run changed nothing in the photo folder, beyond the check
  // that "web" was not made there.
  const auto before = Stamps(photos);
  const CommandResult result = Run({"build", photos.string(), (photos / "web").string()});
  EXPECT_EQ(2, result.status) << result.Describe();
  EXPECT_TRUE(Has(result.err, "inside the source")) << result.Describe();
  EXPECT_FALSE(fs::exists(photos / "web"));
  EXPECT_EQ(before, Stamps(photos));
}

TEST_F(CommandTest, PagesOfSomethingElseAreWrittenOverOnlyWhenAnsweredYes) {
  const fs::path site = temp.Path() / "site";
  fs::create_directories(site);
  // An index.htm that no build made. The temporary stream is flushed and closed at the end of the
  // statement, so the file is complete before the stamps are taken.
  std::ofstream(site / "index.htm") << "<p>my own home page</p>";
  std::ofstream(site / "notes.txt") << "mine";
  const auto before = Stamps(site);
  // No answer and --no must behave alike: without a terminal, silence counts as a refusal.
  for (const std::vector<std::string>& answer : {std::vector<std::string>{}, {"--no"}}) {
    std::vector<std::string> arguments = {"build", photos.string(), site.string()};
    arguments.insert(arguments.end(), answer.begin(), answer.end());
    const CommandResult refused = Run(arguments);
    EXPECT_EQ(2, refused.status) << refused.Describe();
    EXPECT_TRUE(Has(refused.err, "holds index.htm, which the build writes over"))
        << refused.Describe();
    // The same stamps serve both rounds, so neither run may have touched or added a file.
    EXPECT_EQ(before, Stamps(site)) << refused.Describe();
  }

  const CommandResult yes = Run({"build", photos.string(), site.string(), "--yes"});
  ASSERT_EQ(0, yes.status) << yes.Describe();
  ExpectGallery(site, photoList);
  // Answering yes allows the build to replace its own pages, not to clear the folder: the other
  // file stays.
  EXPECT_TRUE(fs::is_regular_file(site / "notes.txt"));
  // Now it is a gallery: the next build goes ahead without asking.
  const CommandResult again = Run({"build", photos.string(), site.string()});
  EXPECT_EQ(0, again.status) << again.Describe();
  // Run without --yes on purpose; with it, a question could go unnoticed.
  EXPECT_FALSE(Has(again.err, "question")) << again.Describe();
}

TEST_F(CommandTest, BadCommandLinesSayWhatIsWrong) {
  const std::string source = photos.string(), dest = gallery.string();
  const auto photosBefore = Stamps(photos);
  // One row is one run and one piece of text to find in its error output, so a command line with
  // two things to check appears twice.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
    // Set to false in the rows where the command line is well formed and a path is at fault: a
    // missing source, a record file that is a photo, and a record path that is a folder.
    bool isUsage = true;  // a fault of the command line, which the usage follows
  };
  // "Fancy" is run once for the words before the list of styles and once for a style in it;
  // "--columns 0" once for the option's name and once for the allowed range.
  const std::vector<Case> cases = {
      {{"build", source, dest, "--style", "Fancy"}, 2, "the styles are "},
      {{"build", source, dest, "--style", "Fancy"}, 2, "简单"},
      {{"build", (temp.Path() / "nowhere").string(), dest}, 2, "does not exist", false},
      {{"build", source}, 2, "DEST is required"},
      {{"build", source, dest, "--quality", "13"}, 2, "--quality"},
      {{"build", source, dest, "--thumb-size", "huge"}, 2, "--thumb-size"},
      {{"build", source, dest, "--background", "white"}, 2, "--background"},
      {{"build", source, dest, "--image-size", "300", "--image-percent", "50"}, 2, "excludes"},
      {{"build", source, dest, "--no-resize", "--quality", "9"}, 2, "excludes"},
      {{"build", source, dest, "--image-percent", "50", "--no-resize"}, 2, "excludes"},
      {{"build", source, dest, "--yes", "--no"}, 2, "excludes"},
      {{"build", source, dest, "--columns", "0"}, 2, "--columns"},
      {{"build", source, dest, "--frobnicate"}, 2, "--frobnicate is no option of build"},
      {{"build", source, dest, "--colums", "5"},
       2,
       "--colums is no option of build; did you mean --columns?"},
      {{"build", source, dest, "--columns", "0"}, 2, "--columns: 0 is outside 1 to "},
      {{"paint"}, 2, "paint"},
      {{}, 2, "subcommand"},
      {{"play", (temp.Path() / "none.json").string()}, 2, "none.json"},
      // Recording must not destroy a photo or land in a folder after the whole build.
      {{"build", source, dest, "--record", (photos / "landscape.jpg").string()},
       2,
       "not a vitrine action",
       false},
      {{"build", source, dest, "--record", source}, 2, "is a folder", false},
  };
  for (const Case& c : cases) {
    // Run appends --config to each row, so the row without arguments tests a line that has an
    // option but no subcommand.
    const CommandResult result = Run(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(c.status, result.status) << shown << "\n" << result.Describe();
    EXPECT_TRUE(Has(result.err, c.message)) << shown << "\n" << result.Describe();
    // The usage, or where to find it, follows only a fault of the command line.
    EXPECT_EQ(c.isUsage, Has(result.err, "--help")) << shown << "\n" << result.Describe();
  }
  // Checked once after the loop: the rows share one destination, so a folder made by any of them
  // would still be there.
  EXPECT_FALSE(fs::exists(temp.Path() / "out"));
  // Covers the rows that point --record at landscape.jpg and at the photo folder itself.
  EXPECT_EQ(photosBefore, Stamps(photos));
}

TEST_F(CommandTest, EveryCommandHasHelp) {
  for (const char* command : {"build", "dialog", "play", "styles", "about", "demo"}) {
    // Run puts --config after --help, and the help must still be printed with status 0. The text
    // is expected on standard output, while the messages of the other tests go to standard error.
    const CommandResult result = Run({command, "--help"});
    EXPECT_EQ(0, result.status) << command << "\n" << result.Describe();
    EXPECT_TRUE(Has(result.out, "--styles")) << command << "\n" << result.Describe();
  }
  const CommandResult build = Run({"build", "--help"});
  for (const char* option : {"--thumb-size", "--visited-link-color", "--record", "--no-resize"}) {
    EXPECT_TRUE(Has(build.out, option)) << option;
  }
}

TEST_F(CommandTest, StylesListsTheInstalledStylesWithTheDefault) {
  const CommandResult result = Run({"styles"});
  ASSERT_EQ(0, result.status) << result.Describe();
  // The names come from the style folders in the build tree, so a newly shipped style is covered
  // without a change here.
  for (const std::string& name : InstalledStyleNames()) {
    // The newline, or the default mark before it, closes the match, so a name that merely begins a
    // longer one is not accepted.
    EXPECT_TRUE(Has(result.out, name + "\n") || Has(result.out, name + " (default)\n")) << name;
  }
  // The loop accepts the mark on any style; this line pins down which one has it.
  EXPECT_TRUE(Has(result.out, "简单 (default)\n")) << result.out;
}

}  // namespace
}  // namespace e2e
