// Builds under faults: a full disk, kills at named points, links planted in and around the
// gallery, and a second build into a destination that is in use. Each ends either in a gallery
// identical to a clean build or in a clear failure, and never touches what lies outside the
// destination.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CommandFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The gallery's contents, as GalleryChecks.h's Contents gives them.
std::map<std::string, std::string> Snapshot(const fs::path& folder) { return Contents(folder); }

class FaultTest : public CommandTest {
 protected:
  FaultTest() {
    source = temp.Path() / "few";
    fs::create_directories(source);
    for (const char* name : {"a", "b", "c"}) {
      fixtures::WriteJpeg((source / (std::string(name) + ".jpg")).string(), 120, 90);
    }
  }

  CommandResult Build(const fs::path& destination, std::vector<std::string> environment = {},
                      std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"build",   source.string(), destination.string(),
                                          "--quiet", "--config",      config.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunVitrine(arguments, configHome, RunOptions{.environment = environment});
  }

  // The gallery of a clean build of the source, made once per test.
  const std::map<std::string, std::string>& Clean() {
    if (clean_.empty()) {
      const fs::path destination = temp.Path() / "clean";
      const CommandResult result = Build(destination);
      EXPECT_EQ(0, result.status) << result.Describe();
      clean_ = Snapshot(destination);
    }
    return clean_;
  }

  fs::path source;

 private:
  std::map<std::string, std::string> clean_;
};

TEST_F(FaultTest, AKilledBuildIsFinishedByTheNextOneWithNothingLeftOver) {
  // During a save (the module's empty placeholder before it is put off and never made), between
  // two photos, while the pages are written, and with every page written, before the settings
  // that vouch for them.
  const char* const kStops[] = {"before-rename:images/b.jpg", "after-rename:thumbnails/a.jpg",
                                "before-rename:pages/b.htm", "before-rename:UserSelections.txt"};
  for (size_t i = 0; i < std::size(kStops); ++i) {
    const char* const stop = kStops[i];
    const fs::path destination = temp.Path() / "killed" / std::to_string(i);
    const CommandResult killed = Build(destination, {std::string("VITRINE_TEST_STOP=") + stop});
    ASSERT_EQ(-1, killed.status) << stop << ": " << killed.Describe();

    const CommandResult again = Build(destination);
    ASSERT_EQ(0, again.status) << stop << ": " << again.Describe();
    EXPECT_EQ(Clean(), Snapshot(destination)) << stop;
  }
}

// A tmpfs is mounted by the test itself, which needs root (and a system that lets it mount).
class TinyDisk {
 public:
  TinyDisk(const fs::path& folder, const char* size) : folder_(folder) {
    fs::create_directories(folder);
    mounted_ =
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool IsMounted() const { return mounted_; }
  bool Grow(const char* size) {
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT,
                   (std::string("size=") + size).c_str()) == 0;
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

TEST_F(FaultTest, AFullDiskFailsTheBuildAndAFreedOneFinishesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting the small disk needs root";
  const auto& clean = Clean();
  TinyDisk disk(temp.Path() / "disk", "24k");
  if (!disk.IsMounted()) GTEST_SKIP() << "this system does not let the test mount a tmpfs";
  const fs::path destination = temp.Path() / "disk" / "gallery";

  const CommandResult full = Build(destination);
  EXPECT_EQ(1, full.status) << full.Describe();
  EXPECT_NE(std::string::npos, full.err.find("the disk is full")) << full.err;
  EXPECT_NE(std::string::npos, full.err.find(destination.string())) << full.err;
  EXPECT_EQ(0u, fs::file_size(destination / "UserSelections.txt"))
      << "the next build must take nothing for up to date";

  ASSERT_TRUE(disk.Grow("4m"));
  const CommandResult freed = Build(destination);
  ASSERT_EQ(0, freed.status) << freed.Describe();
  EXPECT_EQ(clean, Snapshot(destination));
}

TEST_F(FaultTest, LinksNeverLeadTheBuildOutOfTheDestination) {
  const fs::path outside = temp.Path() / "outside";
  fs::create_directories(outside);
  for (const char* name : {"page.htm", "settings.txt", "arrow.gif", "b.htm"}) {
    std::ofstream(outside / name) << "the user's own " << name;
  }
  const auto sourceBefore = Snapshot(source);
  const auto outsideBefore = Snapshot(outside);

  // A gallery folder that is a link to the source is refused before anything is written.
  const fs::path linked = temp.Path() / "linked";
  fs::create_directories(linked);
  fs::create_directory_symlink(source, linked / "images");
  const CommandResult refused = Build(linked);
  EXPECT_EQ(2, refused.status) << refused.Describe();
  EXPECT_NE(std::string::npos, refused.err.find((linked / "images").string())) << refused.err;
  EXPECT_EQ(std::vector<std::string>{}, FileNames(linked));
  // So is one of the gallery an action is played into.
  const fs::path played = temp.Path() / "played";
  const fs::path action = temp.Path() / "action.json";
  ASSERT_EQ(0, Build(played, {}, {"--record", action.string()}).status);
  fs::remove_all(played / "thumbnails");
  fs::create_directory_symlink(source, played / "thumbnails");
  const auto playedBefore = Snapshot(played);
  const CommandResult refusedPlay =
      RunVitrine({"play", action.string(), "--config", config.string()}, configHome);
  EXPECT_EQ(1, refusedPlay.status) << refusedPlay.Describe();
  EXPECT_NE(std::string::npos,
            refusedPlay.err.find((played / "thumbnails").string() + " is a symbolic link"))
      << refusedPlay.err;
  EXPECT_EQ(playedBefore, Snapshot(played));

  // Links planted as files of an earlier gallery are replaced, never written through.
  const fs::path planted = temp.Path() / "planted";
  ASSERT_EQ(0, Build(planted).status);
  const std::pair<const char*, const char*> kLinks[] = {{"index.htm", "page.htm"},
                                                        {"UserSelections.txt", "settings.txt"},
                                                        {"images/home.gif", "arrow.gif"},
                                                        {"pages/b.htm", "b.htm"}};
  for (const auto& [file, target] : kLinks) {
    fs::remove(planted / file);
    fs::create_symlink(outside / target, planted / file);
  }
  const CommandResult rebuilt = Build(planted);
  EXPECT_EQ(0, rebuilt.status) << rebuilt.Describe();
  EXPECT_EQ(Clean(), Snapshot(planted));

  EXPECT_EQ(sourceBefore, Snapshot(source));
  EXPECT_EQ(outsideBefore, Snapshot(outside));
}

TEST_F(FaultTest, ASecondBuildIntoTheSameDestinationNamesTheFirst) {
  const fs::path destination = temp.Path() / "busy";
  fs::create_directories(destination);
  // This process stands for the first build: it holds the destination's lock.
  const int fd = ::open((destination / ".vitrine-lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_LE(0, fd);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(0, ::fcntl(fd, F_SETLK, &lock));

  const CommandResult second = Build(destination);
  EXPECT_EQ(1, second.status) << second.Describe();
  EXPECT_NE(std::string::npos, second.err.find("process " + std::to_string(::getpid())))
      << second.err;
  EXPECT_NE(std::string::npos, second.err.find("--wait")) << second.err;
  EXPECT_FALSE(fs::exists(destination / "index.htm"));
  ::close(fd);

  // Free again: the build goes ahead and takes its lock file away at the end.
  const CommandResult after = Build(destination, {}, {"--wait"});
  EXPECT_EQ(0, after.status) << after.Describe();
  EXPECT_EQ(Clean(), Snapshot(destination));
}

}  // namespace
// The last of many photos is changed once the first is exported, while the build runs on one
// thread and has the last still ahead: removed, the build stops and names it; made a FIFO, the
// build skips it at once with its reason and finishes.
TEST_F(FaultTest, APhotoChangedDuringTheBuildIsNamedAndNeverHoldsIt) {
  const fs::path many = temp.Path() / "many";
  fs::create_directories(many);
  for (int i = 10; i < 40; ++i) {
    fixtures::WriteJpeg((many / ("p" + std::to_string(i) + ".jpg")).string(), 400, 300);
  }
  const fs::path last = many / "p39.jpg";
  const struct {
    const char* change;
    int status;
    const char* message;
  } kCases[] = {
      {"removed", 1, "the photo p39.jpg was removed or renamed during the build"},
      {"fifo", 0, "p39.jpg: it is a FIFO, not a regular file"},
  };
  for (const auto& c : kCases) {
    fs::remove(last);
    fixtures::WriteJpeg(last.string(), 400, 300);
    const fs::path destination = temp.Path() / "changed" / c.change;
    bool isChanged = false;
    RunOptions options{.timeout = std::chrono::seconds(120)};
    // Asked every few milliseconds while the build runs; it never interrupts.
    options.interruptWhen = [&] {
      if (!isChanged && fs::exists(destination / "thumbnails" / "p10.jpg")) {
        fs::remove(last);
        if (std::string(c.change) == "fifo") ::mkfifo(last.c_str(), 0600);
        isChanged = true;
      }
      return false;
    };
    const CommandResult result = RunVitrine({"build", many.string(), destination.string(), "--jobs",
                                             "1", "--yes", "--config", config.string()},
                                            configHome, options);
    ASSERT_TRUE(isChanged) << c.change << ": " << result.Describe();
    EXPECT_EQ(c.status, result.status) << c.change << ": " << result.Describe();
    EXPECT_NE(std::string::npos, result.err.find(c.message))
        << c.change << ": " << result.Describe();
    EXPECT_EQ(std::string::npos, result.err.find("failed with result")) << result.Describe();
  }
}

}  // namespace e2e
