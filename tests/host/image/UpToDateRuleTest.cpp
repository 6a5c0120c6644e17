// The module's up-to-date test and the host's guess of it over the same files: the host
// prepares exactly the outputs the module will make. Where the two differed, the host prepared
// photos the module skipped, or left undone the photos the module then made on its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "gallery/UpToDate.h"
#include "image/WorkAhead.h"
#include "settings/UserSelections.h"
#include "support/BuildFixture.h"

namespace host::image {
namespace {

using namespace testing_support;

// Sets a file's modification time to kBaseTime + milliseconds.
void SetTimeAfterBase(const fs::path& path, int milliseconds) {
  const std::time_t seconds = kBaseTime + milliseconds / 1000;
  const long nanoseconds = (milliseconds % 1000) * 1000000L;
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

class UpToDateRuleTest : public BuildTest {};

TEST_F(UpToDateRuleTest, TheHostGuessesAsTheModuleTests) {
  enum Record { kSame, kOtherThumbnails, kOtherQuality, kNone };
  const struct {
    const char* what;
    int sourceAt;   // milliseconds after kBaseTime, an even second
    int outputAt;   // both outputs; -1: missing
    bool empty;     // both outputs hold no bytes
    Record record;  // what the settings file holds against the build's settings
    bool imageStale;
    bool thumbnailStale;
  } cases[] = {
      {"source 1.9 s after its outputs, within two seconds", 1900, 0, false, kSame, false, false},
      {"source 2 s after its outputs", 2000, 0, false, kSame, true, true},
      {"source 0.1 s after, across a two-second step", 4000, 3900, false, kSame, true, true},
      {"outputs newer than the source", 0, 5000, false, kSame, false, false},
      {"empty outputs", 0, 5000, true, kSame, true, true},
      {"missing outputs", 0, -1, false, kSame, true, true},
      {"thumbnail size changed", 0, 5000, false, kOtherThumbnails, false, true},
      {"quality changed", 0, 5000, false, kOtherQuality, true, false},
      {"no settings file", 0, 5000, false, kNone, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseDefaults();
    fs::remove_all(destination);
    fs::create_directories(destination / "images");
    fs::create_directories(destination / "thumbnails");
    const std::string sourcePath = Source("beach.tif");
    SetTimeAfterBase(source / "beach.tif", c.sourceAt);
    for (const char* folder : {"images", "thumbnails"}) {
      if (c.outputAt < 0) continue;
      const std::string relative = std::string("gallery/") + folder + "/beach.jpg";
      testHost.Temp().Write(relative, c.empty ? "" : "JPEG");
      SetTimeAfterBase(testHost.Temp().Native(relative), c.outputAt);
    }
    if (c.record != kNone) {
      if (c.record == kOtherThumbnails) settings.thumbnailDimension = 120;
      if (c.record == kOtherQuality) settings.jpegQuality = 9;
      WriteUserSelections();
      UseDefaults();
    }
    // As a build does: read the file, bring it into line before the first save, then test.
    const RecordedSelections recorded = ReadRecordedSelections();
    InvalidateUserSelections(recorded);
    CUpToDateTest module(recorded);
    module.SetSource(sourcePath.c_str());

    struct stat status;
    ASSERT_EQ(0, ::stat((source / "beach.tif").c_str(), &status));
    const struct {
      const char* folder;
      platform::OutputKind kind;
      bool stale;
    } outputs[] = {{"images/", kImageOutput, c.imageStale},
                   {"thumbnails/", kThumbnailOutput, c.thumbnailStale}};
    for (const auto& output : outputs) {
      SCOPED_TRACE(output.folder);
      const std::string folder = (destination / output.folder).string();
      EXPECT_EQ(output.stale, module.IsStale(Output(output.folder).c_str(), "beach", output.kind));
      EXPECT_EQ(output.stale, LooksStale(folder + "beach.jpg", status.st_mtim.tv_sec,
                                         SettingsFileHolds(folder, output.kind)));
    }
  }
}

}  // namespace
}  // namespace host::image
