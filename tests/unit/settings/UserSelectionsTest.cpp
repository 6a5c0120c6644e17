/*
 * Checks the record of image settings kept in UserSelections.txt and the decision, drawn from that
 * record and from file times, whether an output has to be made again. A test sets the shared
 * `settings`, writes the record with WriteUserSelections or by hand, and then asks
 * SelectionsMatch, NeedsUpdate or CUpToDateTest. Order matters: a settings change counts as a
 * change only if it comes after the record was written, and file times are set after the contents,
 * since writing a file renews its time. Asking whether an output is stale also deletes a stale
 * one, so loops make their outputs anew for each case.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gallery/UpToDate.h"
#include "platform/AtomicWriter.h"
#include "settings/UserSelections.h"
#include "support/BuildFixture.h"

namespace settings_test {
using namespace testing_support;
namespace {

// Runs with local time = UTC, so that file times can be compared with calendar times.
class UtcZone {
 public:
  UtcZone() {
    const char* old = std::getenv("TZ");
    hadZone = old != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    if (hadZone) oldZone = old;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  // Puts back the value found by the constructor, then calls tzset again so that the C library's
  // time functions follow the restored zone.
  ~UtcZone() {
    if (hadZone) {
      setenv("TZ", oldZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Tells a TZ that was unset from one set to an empty text; the destructor unsets the first and
  // restores the second.
  bool hadZone = false;
  std::string oldZone;
};

class UserSelectionsTest : public BuildTest {
 protected:
  // Bypasses WriteUserSelections, so that a test can record malformed, foreign or overlong text.
  void WriteSelections(const std::string& text) {
    testHost.Temp().Write("gallery/UserSelections.txt", text);
  }
  // A source and its two outputs, the outputs written `outputsAfter` seconds after the source.
  std::string MakeSourceAndOutputs(const std::string& name, int outputsAfter) {
    const std::string path = Source(name + ".tif");
    SetFileTime(source / (name + ".tif"), kBaseTime);
    for (const char* folder : {"images", "thumbnails"}) {
      const std::string relative = std::string(folder) + "/" + name + ".jpg";
      testHost.Temp().Write("gallery/" + relative, "JPEG");
      // The time is set after the write, which would otherwise leave the current time on the file.
      SetFileTime(destination / relative, kBaseTime + outputsAfter);
    }
    return path;
  }
  // Asks about one output of one kind; `name` is the photo's name without its extension. The call
  // is not a mere query: an output found stale is gone afterwards, so ask once per output made.
  bool Needs(const std::string& sourcePath, const char* folder, const std::string& name, int kind) {
    return NeedsUpdate(sourcePath.c_str(), Output(std::string(folder) + "/").c_str(), name.c_str(),
                       kind);
  }
};

TEST_F(UserSelectionsTest, WritesTheFourImageSettingsEachFollowedByASpace) {
  WriteUserSelections();
  EXPECT_EQ("75 1 350 5 ", ReadFile(destination / "UserSelections.txt"));

  // Each value differs from its default and from the others, so a swapped or skipped value changes
  // the text.
  settings.thumbnailDimension = 120;
  settings.resizeImages = 0;
  settings.resizeDimension = 640;
  settings.jpegQuality = 12;
  settings.resizePercent = 33;  // not recorded without percent mode
  WriteUserSelections();
  EXPECT_EQ("120 0 640 12 ", ReadFile(destination / "UserSelections.txt"));
  settings.resizeByPercent = 1;  // and not when the images keep their size
  WriteUserSelections();
  EXPECT_EQ("120 0 640 12 ", ReadFile(destination / "UserSelections.txt"));

  // Percent mode appends its mark and the percentage.
  settings.resizeImages = 1;
  // Both conditions now hold, resizing on and percent mode on, so "1 33 " follows the four values:
  // the mark 1, then the 33 set above.
  WriteUserSelections();
  EXPECT_EQ("120 1 640 12 1 33 ", ReadFile(destination / "UserSelections.txt"));
}

TEST_F(UserSelectionsTest, WritingIntoAMissingFolderIsSilent) {
  CopyText(settings.destinationFolder, testHost.Temp().Ansi("nowhere/").c_str());
  WriteUserSelections();
  EXPECT_FALSE(fs::exists(testHost.Temp().Path() / "nowhere"));
}

// The first half makes an earlier output fail and expects the old record to survive; the second
// lets all succeed and expects WriteUserSelections to return only when the new record can be read.
TEST_F(UserSelectionsTest, IsWrittenOnlyOnceTheFilesWrittenBeforeAreInPlaceAndOnDisk) {
  WriteUserSelections();
  const std::string recorded = ReadFile(destination / "UserSelections.txt");
  settings.jpegQuality = 12;
  platform::StartCommitter();
  // Paused so that the folder can take the name between the handing over of a.jpg and its being
  // put in place.
  platform::PauseCommitter(true);
  // An output handed to the host's committer that will not be put in place: a folder takes
  // its name meanwhile.
  testHost.Temp().MakeFolder("gallery/images");
  ASSERT_TRUE(platform::WriteFileAtomically(Output("images/a.jpg"), "JPEG"));
  testHost.Temp().MakeFolder("gallery/images/a.jpg/inside");
  platform::PauseCommitter(false);
  WriteUserSelections();
  // Still the text with quality 5. Had the new record with 12 been written, a later build would
  // compare its settings with a record made although a.jpg is missing.
  EXPECT_EQ(recorded, ReadFile(destination / "UserSelections.txt"))
      << "the settings vouch for an output that is not there";
  EXPECT_FALSE(platform::StopCommitter());
  // The failure provoked above is taken here, before the second half, which expects StopCommitter
  // to succeed.
  platform::TakeWriteFailure(nullptr);

  // Nothing failed: the new settings are in place and on disk before anything after them.
  platform::StartCommitter();
  platform::PauseCommitter(true);
  // The committer is resumed from another thread, since this one is to wait inside
  // WriteUserSelections while the committer is still paused.
  std::thread resume([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::PauseCommitter(false);
  });
  WriteUserSelections();
  // Read before the join: a WriteUserSelections that returned early would leave the old quality 5
  // to be found here, while joining first could give the committer time to hide that.
  EXPECT_EQ("75 1 350 12 ", ReadFile(destination / "UserSelections.txt"));
  resume.join();
  EXPECT_TRUE(platform::StopCommitter());
}

// The current settings stay at 75 1 350 5 and the recorded text varies. A thumbnail depends on the
// first value, an image on the next three and the percent mark. For "75 x 350 5 " the 75 is read
// and parsing stops at x, so the thumbnail matches, while the image compares with -1 and does not.
TEST_F(UserSelectionsTest, MatchesTheRecordedValuesOfEachKind) {
  struct Case {
    const char* recorded;
    bool imageMatches;
    bool thumbnailMatches;
  };
  const Case cases[] = {
      {"75 1 350 5 ", true, true},
      {"75 1 350 5", true, true},
      {"  75\n1\t350   5 trailing", true, true},
      {"76 1 350 5 ", true, false},
      {"75 0 350 5 ", false, true},
      {"75 1 351 5 ", false, true},
      {"75 1 350 6 ", false, true},
      {"75 1 350", false, true},     // a missing value is -1
      {"75 x 350 5 ", false, true},  // so is every value after one that does not parse
      {"x 1 350 5 ", false, false},
      {"", false, false},
      {"99999999999999999999 1 350 5 ", false, false},
      // A mark and percentage that this build does not use.
      {"75 1 350 5 1 50 ", false, true},
      {"75 1 350 5 0 50 ", true, true},
  };
  for (const Case& c : cases) {
    WriteSelections(c.recorded);
    for (int kind : {kImageOutput, kThumbnailOutput}) {
      // Opened anew for each kind, because reading moves the file position and the second check
      // would not start at the first value.
      std::FILE* file = platform::OpenFile(UserSelectionsPath().c_str(), "r");
      ASSERT_NE(nullptr, file);
      EXPECT_EQ(kind == kImageOutput ? c.imageMatches : c.thumbnailMatches,
                SelectionsMatch(file, kind))
          << "recorded \"" << c.recorded << "\", kind " << kind;
      std::fclose(file);
    }
  }
}

// With percent mode on at 40, an image needs the mark 1 and the same 40. A mark 0 beside a 40 does
// not match, nor does a mark without its percentage. Thumbnails match throughout, as their size
// does not depend on it.
TEST_F(UserSelectionsTest, PercentModeMatchesOnlyItsOwnPercentage) {
  settings.resizeByPercent = 1;
  settings.resizePercent = 40;
  const struct {
    const char* recorded;
    bool imageMatches;
  } kCases[] = {
      {"75 1 350 5 1 40 ", true}, {"75 1 350 5 1 41 ", false}, {"75 1 350 5 1 ", false},
      {"75 1 350 5 ", false},     {"75 1 350 5 0 40 ", false},
  };
  for (const auto& c : kCases) {
    const RecordedSelections recorded = ParseSelections(c.recorded, std::strlen(c.recorded));
    EXPECT_EQ(c.imageMatches, SelectionsMatch(recorded, kImageOutput)) << c.recorded;
    EXPECT_TRUE(SelectionsMatch(recorded, kThumbnailOutput)) << c.recorded;
  }
}

// Copies and photos kept at their own size are noted after the percent values, which a reader of
// the four values never sees; a copy matches only where its kind of copies was noted.
TEST_F(UserSelectionsTest, CopiesAndNoEnlargeAreNotedAfterThePercentValues) {
  // After the four values come the percent mark, the percentage, image copies, thumbnail copies
  // and no-enlarge. If any of the last three is set, all five are written, with 0 0 for the
  // percent pair when percent mode is off: image copies alone give "0 0 1 0 0 ", although
  // resizePercent is 40.
  const struct {
    bool percent, noEnlarge, imageCopies, thumbnailCopies;
    const char* written;
  } kTexts[] = {
      {false, false, false, false, "75 1 350 5 "},
      {false, true, false, false, "75 1 350 5 0 0 0 0 1 "},
      {false, false, true, false, "75 1 350 5 0 0 1 0 0 "},
      {true, false, false, true, "75 1 350 5 1 40 0 1 0 "},
      {true, true, true, true, "75 1 350 5 1 40 1 1 1 "},
  };
  for (const auto& c : kTexts) {
    settings.SetDefaults();
    // The destination is set after the defaults, so that the record is written to and read from
    // the test's gallery.
    CopyText(settings.destinationFolder, testHost.Temp().Ansi("gallery/").c_str());
    settings.resizeByPercent = c.percent;
    settings.resizePercent = 40;
    settings.noEnlarge = c.noEnlarge;
    WriteUserSelections(OutputCopies{c.imageCopies, c.thumbnailCopies});
    EXPECT_EQ(c.written, ReadFile(destination / "UserSelections.txt"));
    // Read once and kept, so that the checks after the noEnlarge flip compare the old record with
    // the changed setting.
    const RecordedSelections recorded = ReadRecordedSelections();
    EXPECT_TRUE(SelectionsMatch(recorded, kImageOutput)) << c.written;
    EXPECT_TRUE(SelectionsMatch(recorded, kThumbnailOutput)) << c.written;
    EXPECT_EQ(c.imageCopies, SelectionsMatch(recorded, kImageCopyOutput)) << c.written;
    EXPECT_EQ(c.thumbnailCopies, SelectionsMatch(recorded, kThumbnailCopyOutput)) << c.written;
    // Large thumbnail copies have no value of their own in the record; they go by the one for
    // thumbnail copies.
    EXPECT_EQ(c.thumbnailCopies, SelectionsMatch(recorded, kThumbnailLargeCopyOutput)) << c.written;
    // Another choice of enlarging makes every kind stale.
    settings.noEnlarge = !c.noEnlarge;
    EXPECT_FALSE(SelectionsMatch(recorded, kImageOutput)) << c.written;
    EXPECT_FALSE(SelectionsMatch(recorded, kThumbnailOutput)) << c.written;
  }
}

TEST_F(UserSelectionsTest, ReadsNoMoreThanEightyBytes) {
  // The 79 spaces put the 7 at byte 80 and the 5 at byte 81, so a read that stops at 80 bytes gets
  // at most 7, not 75. The thumbnail kind is asked because it needs just this first value.
  WriteSelections(std::string(79, ' ') + "75 1 350 5 ");
  std::FILE* file = platform::OpenFile(UserSelectionsPath().c_str(), "r");
  ASSERT_NE(nullptr, file);
  EXPECT_FALSE(SelectionsMatch(file, kThumbnailOutput)) << "the values start beyond 80 bytes";
  std::fclose(file);
}

// The record matches the settings, which leaves the file times to decide. Both times are rounded
// down to even seconds before they are compared: source 1 and outputs 0 both give 0 and are up to
// date, source 2 and outputs 1 give 2 against 0 and are stale, and outputs at -1 fall back to -2.
TEST_F(UserSelectionsTest, OutputsNoOlderThanTheirSourceAreUpToDate) {
  WriteUserSelections();
  // Times in seconds after kBaseTime, which is even: file times count in steps of two seconds.
  const struct {
    int sourceAt;
    int outputsAt;
    bool stale;
  } cases[] = {
      {0, 10, false}, {0, 0, false}, {0, 1, false},
      {1, 0, false},  // the source is newer, but within the same two seconds
      {0, -1, true},  {2, 1, true},  {0, -60, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("source at " + std::to_string(c.sourceAt) + " s, outputs at " +
                 std::to_string(c.outputsAt) + " s");
    // Made again for each case, since a stale case deletes both outputs. The exact times are set
    // below, because the helper puts the source at kBaseTime.
    const std::string path = MakeSourceAndOutputs("beach", c.outputsAt - c.sourceAt);
    SetFileTime(source / "beach.tif", kBaseTime + c.sourceAt);
    SetFileTime(destination / "images/beach.jpg", kBaseTime + c.outputsAt);
    SetFileTime(destination / "thumbnails/beach.jpg", kBaseTime + c.outputsAt);
    EXPECT_EQ(c.stale, Needs(path, "images", "beach", kImageOutput));
    EXPECT_EQ(c.stale, Needs(path, "thumbnails", "beach", kThumbnailOutput));
    EXPECT_EQ(!c.stale, Exists("images/beach.jpg")) << "a stale output is deleted";
    EXPECT_EQ(!c.stale, Exists("thumbnails/beach.jpg"));
  }
}

// Outputs are 10 seconds newer than their source, so a stale result can come only from the
// settings. The "percent" row changes a percentage that is not in use, hence nothing is stale; "by
// percent" turns the mode on, which the record lacks.
TEST_F(UserSelectionsTest, ChangedSettingsMakeOnlyTheirKindStale) {
  struct Case {
    const char* what;
    void (*change)(GallerySettings&);
    bool imagesStale;
    bool thumbnailsStale;
  };
  const Case cases[] = {
      {"thumbnail size", [](GallerySettings& s) { s.thumbnailDimension = 100; }, false, true},
      {"quality", [](GallerySettings& s) { s.jpegQuality = 8; }, true, false},
      {"image size", [](GallerySettings& s) { s.resizeDimension = 450; }, true, false},
      {"resizing", [](GallerySettings& s) { s.resizeImages = 0; }, true, false},
      {"percent", [](GallerySettings& s) { s.resizePercent = 20; }, false, false},
      {"by percent", [](GallerySettings& s) { s.resizeByPercent = 1; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the change of the previous case before the record is written.
    UseDefaults();
    WriteUserSelections();
    const std::string path = MakeSourceAndOutputs("beach", 10);
    // Comes after the record and the outputs are written; an earlier change would be recorded too
    // and nothing would look stale.
    c.change(settings);
    EXPECT_EQ(c.imagesStale, Needs(path, "images", "beach", kImageOutput));
    EXPECT_EQ(c.thumbnailsStale, Needs(path, "thumbnails", "beach", kThumbnailOutput));
    EXPECT_EQ(!c.imagesStale, Exists("images/beach.jpg"));
    EXPECT_EQ(!c.thumbnailsStale, Exists("thumbnails/beach.jpg"));
  }
}

TEST_F(UserSelectionsTest, WithoutASettingsFileEveryOutputIsStaleAndDeleted) {
  const std::string path = MakeSourceAndOutputs("beach", 10);
  EXPECT_TRUE(Needs(path, "images", "beach", kImageOutput));
  EXPECT_TRUE(Needs(path, "thumbnails", "beach", kThumbnailOutput));
  EXPECT_FALSE(Exists("images/beach.jpg"));
  EXPECT_FALSE(Exists("thumbnails/beach.jpg"));
}

// Opening a FIFO for reading can block until a writer comes, and /dev/zero has no end, so neither
// may be read as a record. Both count as no record, which makes even newer outputs stale.
TEST_F(UserSelectionsTest, ASettingsFileThatIsNoFileCountsAsNoneAndIsReplaced) {
  const fs::path selections = destination / "UserSelections.txt";
  for (const char* kind : {"fifo", "device"}) {
    SCOPED_TRACE(kind);
    // In the second round this removes the regular file that the first round left in place of the
    // FIFO.
    fs::remove(selections);
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(0, mkfifo(selections.c_str(), 0600));
    } else {
      fs::create_symlink("/dev/zero", selections);
    }
    // Reading the FIFO once waited for a writer for ever.
    const std::string path = MakeSourceAndOutputs("beach", 10);
    EXPECT_TRUE(Needs(path, "images", "beach", kImageOutput));
    EXPECT_TRUE(Needs(path, "thumbnails", "beach", kThumbnailOutput));
    WriteUserSelections();
    // symlink_status does not follow links, so this shows that the link itself was replaced and
    // not written through to the device.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(selections)));
    EXPECT_EQ("75 1 350 5 ", ReadFile(selections));
  }
}

TEST_F(UserSelectionsTest, MissingOrEmptyOutputsAreStale) {
  WriteUserSelections();
  const std::string path = MakeSourceAndOutputs("beach", 10);
  fs::remove(destination / "images/beach.jpg");
  EXPECT_TRUE(Needs(path, "images", "beach", kImageOutput));

  // What a failed or interrupted save leaves behind is never taken as made.
  testHost.Temp().Write("gallery/thumbnails/beach.jpg", "");
  // Dated 10 seconds after the source, so that emptiness and not age is what makes the file stale.
  SetFileTime(destination / "thumbnails/beach.jpg", kBaseTime + 10);
  EXPECT_TRUE(Needs(path, "thumbnails", "beach", kThumbnailOutput));
  EXPECT_FALSE(Exists("thumbnails/beach.jpg"));
}

TEST_F(UserSelectionsTest, OneTestForAWholeBuildDecidesEachPhotoOnItsOwnFiles) {
  WriteUserSelections();
  // Photos tested one after another by one test, as a build tests them: many share file times,
  // so a time or a look kept from one photo must never decide for the next.
  enum ImageState { kMade, kMissing, kEmpty, kFolder };
  // Times round down to even seconds: "e" at 11 counts as 10 and is up to date, "f" at 12 is
  // stale. "g", "h" and "k" lack a usable image, which leaves their thumbnails up to date. In "i"
  // a folder has the image's name and is not reported stale.
  const struct {
    const char* name;
    int sourceAt;
    int outputsAt;
    ImageState image;
    bool imageStale;
    bool thumbnailStale;
  } cases[] = {
      {"a", 0, 10, kMade, false, false},   {"b", 20, 10, kMade, true, true},
      {"c", 0, 10, kMade, false, false},   {"d", 10, 10, kMade, false, false},
      {"e", 11, 10, kMade, false, false},  {"f", 12, 10, kMade, true, true},
      {"g", 0, 10, kMissing, true, false}, {"h", 0, 10, kEmpty, true, false},
      {"i", 0, 10, kFolder, false, false}, {"j", 0, 10, kMade, false, false},
      {"k", 10, 10, kEmpty, true, false},  {"l", 30, 10, kMade, true, true},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    paths.push_back(MakeSourceAndOutputs(c.name, 0));
    SetFileTime(source / (std::string(c.name) + ".tif"), kBaseTime + c.sourceAt);
    const fs::path image = destination / "images" / (std::string(c.name) + ".jpg");
    // The folder can take the name only after the JPEG made above is gone.
    if (c.image == kMissing || c.image == kFolder) fs::remove(image);
    if (c.image == kFolder) fs::create_directory(image);
    if (c.image == kEmpty)
      testHost.Temp().Write("gallery/images/" + std::string(c.name) + ".jpg", "");
    // Set last, after the image may have been replaced, so that the folder and the empty file
    // carry the case's time too.
    if (c.image != kMissing) SetFileTime(image, kBaseTime + c.outputsAt);
    SetFileTime(destination / "thumbnails" / (std::string(c.name) + ".jpg"),
                kBaseTime + c.outputsAt);
  }
  // Reads the record here, once, before the file is emptied below.
  CUpToDateTest test(ReadRecordedSelections());
  // The build rewrites the settings file before its first save; the test keeps what it read.
  testHost.Temp().Write("gallery/UserSelections.txt", "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Selects the photo that both IsStale calls below are about, so it has to come first in each
    // round.
    test.SetSource(paths[i].c_str());
    EXPECT_EQ(cases[i].imageStale,
              test.IsStale(Output("images/").c_str(), cases[i].name, kImageOutput));
    EXPECT_EQ(cases[i].thumbnailStale,
              test.IsStale(Output("thumbnails/").c_str(), cases[i].name, kThumbnailOutput));
  }
  // The next build reads the file as this one left it.
  CUpToDateTest next(ReadRecordedSelections());
  // Photo "a" was found up to date in the loop, so its files are still there; it is the emptied
  // record that makes it stale now.
  next.SetSource(paths[0].c_str());
  EXPECT_TRUE(next.IsStale(Output("images/").c_str(), "a", kImageOutput));
}

// An odd second is rounded down: kBaseTime + 59 gives + 58, and 1767225599 gives 1767225598, which
// stays in 2025. The cases around the ends of a month and a year check that the conversion between
// calendar and seconds does not slip there.
TEST_F(UserSelectionsTest, FileTimeCountsInTwoSecondSteps) {
  // Has to live until the last FileTime call; its destructor then restores the zone for the tests
  // that follow.
  UtcZone utc;
  const fs::path file = testHost.Temp().Write("timed.txt", "x");
  const struct {
    std::time_t set;
    std::time_t expected;
  } cases[] =
      {
          {kBaseTime, kBaseTime},         {kBaseTime + 1, kBaseTime},
          {kBaseTime + 2, kBaseTime + 2}, {kBaseTime + 59, kBaseTime + 58},
          {1769903998, 1769903998},  // 2026-01-31 23:59:58, the last step of a month
          {1769904000, 1769904000},  // 2026-02-01 00:00:00
          {1767225599, 1767225598},  // the last second of 2025
          {1767225600, 1767225600},  // 2026-01-01 00:00:00
      };
  for (const auto& c : cases) {
    SetFileTime(file, c.set);
    EXPECT_EQ(c.expected, FileTime(platform::Utf8ToAnsi(file.string()).c_str()))
        << "file time " << c.set;
  }
  // A file that does not exist gives -1 instead of a time.
  EXPECT_EQ(-1, FileTime(testHost.Temp().Ansi("missing.txt").c_str()));
}

}  // namespace
}  // namespace settings_test
