// Builds while the world changes under them: a gallery folder swapped for a link to a folder
// outside, files the user adds while a build runs, and a second build that waits for the
// first. The command stops itself at a named point of a save (VITRINE_TEST_STOP with
// VITRINE_TEST_STOP_SIGNAL=STOP), the test changes the world there and lets it go on, so each
// race happens every time and its outcome is always the same: compared with the gallery of a
// clean build (or of the two builds one after the other), with a victim folder outside the
// gallery byte for byte as it was.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "CommandFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Child {
  pid_t pid = 0;
  char state = 0;  // as /proc shows it: 'T' for stopped
};

// The child processes of this one.
std::vector<Child> Children() {
  std::vector<Child> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string line;
    std::getline(in, line);
    // "PID (COMMAND) STATE PPID ...": the command may hold spaces, so read from its end.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) continue;
    if (std::atoi(line.c_str() + close + 4) != ::getpid()) continue;
    children.push_back({std::atoi(name.c_str()), line[close + 2]});
  }
  return children;
}

// A child process of this one that is stopped, or 0 when none is.
pid_t StoppedChild() {
  for (const Child& child : Children()) {
    if (child.state == 'T') return child.pid;
  }
  return 0;
}

// A child process of this one that has path open (a folder it holds, a file it locks), or 0.
pid_t ChildHolding(const fs::path& path) {
  for (const Child& child : Children()) {
    std::error_code ec;
    const fs::path descriptors = "/proc/" + std::to_string(child.pid) + "/fd";
    for (const auto& fd : fs::directory_iterator(descriptors, ec)) {
      if (fs::read_symlink(fd.path(), ec) == path) return child.pid;
    }
  }
  return 0;
}

// The paths at which two galleries' contents differ, for a message that fits a terminal.
std::vector<std::string> Differences(const std::map<std::string, std::string>& expected,
                                     const std::map<std::string, std::string>& actual) {
  std::vector<std::string> differ;
  for (const auto& [path, bytes] : expected) {
    auto it = actual.find(path);
    if (it == actual.end()) {
      differ.push_back("missing " + path);
    } else if (it->second != bytes) {
      differ.push_back("differs " + path);
    }
  }
  for (const auto& [path, bytes] : actual) {
    if (expected.count(path) == 0) differ.push_back("extra " + path);
  }
  return differ;
}

// Exchanges two names at once, as an attacker's loop would.
bool Exchange(const fs::path& a, const fs::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

class RaceTest : public CommandTest {
 protected:
  RaceTest() {
    source = temp.Path() / "photos";
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
      fixtures::WriteJpeg((source / (std::string(name) + ".jpg")).string(), 160, 120);
    }
    victim = temp.Path() / "victim";
    fs::create_directories(victim / "deep");
    std::ofstream(victim / "a.jpg") << "the user's own a.jpg";
    std::ofstream(victim / "deep" / "keep.txt") << "never to be touched";
    victimBefore = Contents(victim);
  }

  std::vector<std::string> BuildArguments(const fs::path& from, const fs::path& destination,
                                          std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments = {"build",   from.string(), destination.string(),
                                          "--quiet", "--config",    config.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }

  // Runs arguments, stopping the command the first time it is about to put a file ending with
  // suffix in place; atStop runs then, and the command goes on.
  CommandResult RunStoppingAt(const std::vector<std::string>& arguments, const std::string& suffix,
                              const std::function<void()>& atStop) {
    RunOptions options;
    options.environment = {"VITRINE_TEST_STOP=before-rename:" + suffix,
                           "VITRINE_TEST_STOP_SIGNAL=STOP"};
    options.interruptSignal = SIGCONT;
    options.timeout = 180s;
    options.interruptWhen = [&atStop] {
      if (StoppedChild() == 0) return false;
      atStop();
      return true;
    };
    return RunVitrine(arguments, configHome, options);
  }

  CommandResult Build(const fs::path& from, const fs::path& destination,
                      std::vector<std::string> extra = {}) {
    return RunVitrine(BuildArguments(from, destination, std::move(extra)), configHome,
                      RunOptions{.timeout = 180s});
  }

  // The gallery of a clean build of from into a fresh folder.
  std::map<std::string, std::string> Clean(const fs::path& from,
                                           std::vector<std::string> extra = {}) {
    const fs::path destination = temp.Path() / "clean";
    fs::remove_all(destination);
    const CommandResult result = Build(from, destination, std::move(extra));
    EXPECT_EQ(0, result.status) << result.Describe();
    return Contents(destination);
  }

  fs::path source;
  fs::path victim;
  std::map<std::string, std::string> victimBefore;
};

// images/ exchanged with a link to the victim where the build has held it but not yet looked
// into it (while it waits for the lock, before the sweep and the module), and where it is
// writing into it: the run stops naming the folder, whatever was about to look at it next.
TEST_F(RaceTest, AFolderSwappedForALinkMidBuildLeadsNothingOutside) {
  const fs::path link = temp.Path() / "link";
  fs::create_directory_symlink(victim, link);
  enum class When { kWaitingForTheLock, kSavingAnImage };
  for (const When when : {When::kWaitingForTheLock, When::kSavingAnImage}) {
    const bool waits = when == When::kWaitingForTheLock;
    SCOPED_TRACE(waits ? "while it waits for the lock" : "while it saves an image");
    const fs::path destination = temp.Path() / (waits ? "waited" : "saved");
    const fs::path images = destination / "images";
    CommandResult swapped;
    if (waits) {
      ASSERT_EQ(0, Build(source, destination).status);
      // This process holds the gallery's lock; the build holds images/ and waits for it.
      const fs::path lockFile = destination / ".vitrine-lock";
      const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(lock, 0);
      struct flock whole = {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      ASSERT_EQ(0, ::fcntl(lock, F_SETLK, &whole));
      RunOptions options;
      options.interruptSignal = 0;  // nothing to send: letting go of the lock lets it on
      options.timeout = 180s;
      options.interruptWhen = [&] {
        const pid_t build = ChildHolding(images);
        if (build == 0 || build != ChildHolding(lockFile)) return false;
        EXPECT_TRUE(Exchange(images, link));
        ::close(lock);
        return true;
      };
      swapped = RunVitrine(BuildArguments(source, destination, {"--wait"}), configHome, options);
    } else {
      // At the save of the second image.
      swapped = RunStoppingAt(BuildArguments(source, destination), "images/b.jpg",
                              [&] { ASSERT_TRUE(Exchange(images, link)); });
    }
    EXPECT_EQ(1, swapped.status) << swapped.Describe();
    EXPECT_NE(std::string::npos,
              swapped.err.find("the folder " + images.string() + " was replaced"))
        << swapped.Describe();
    // The module never took the destination for gone and asked for another.
    EXPECT_EQ(std::string::npos, swapped.err.find("needs a display")) << swapped.Describe();
    EXPECT_EQ(std::string::npos, swapped.err.find("plug-in failed")) << swapped.Describe();
    EXPECT_EQ(victimBefore, Contents(victim));

    // Put back, the same command makes the clean gallery.
    ASSERT_TRUE(Exchange(images, link));
    // A build that failed mid-run wrote no settings and could not record its files: the
    // question comes.
    const CommandResult again = Build(source, destination, {"--yes"});
    EXPECT_EQ(0, again.status) << again.Describe();
    EXPECT_EQ(std::vector<std::string>{}, Differences(Clean(source), Contents(destination)));
    EXPECT_EQ(victimBefore, Contents(victim));
  }
}

TEST_F(RaceTest, ALoopSwappingAFolderNeverReachesTheVictim) {
  const fs::path destination = temp.Path() / "site";
  ASSERT_EQ(0, Build(source, destination).status);
  const fs::path link = temp.Path() / "link";
  fs::create_directory_symlink(victim, link);
  // Every output made again, while images/ and a link to the victim trade places every few
  // milliseconds.
  std::atomic<bool> done = false;
  int exchanges = 0;
  std::thread swapper([&] {
    // Mostly past the checks before the run (a link they see refuses the build), yet well
    // before a build of these photos can end.
    std::this_thread::sleep_for(30ms);
    while (!done) {
      if (Exchange(destination / "images", link)) ++exchanges;
      std::this_thread::sleep_for(2ms);
    }
  });
  const CommandResult raced = Build(source, destination, {"--quality", "9", "--jobs", "4"});
  done = true;
  swapper.join();
  if (exchanges % 2 == 1) {
    ASSERT_TRUE(Exchange(destination / "images", link));
  }
  EXPECT_GT(exchanges, 0);
  // Whether the build met a swap or slipped between them, it touched nothing outside; one
  // that met one names the folder: as replaced, or as the link it found there at its first
  // look (1), or at the checks before the run (2).
  EXPECT_TRUE(raced.status == 0 || raced.status == 1 || raced.status == 2) << raced.Describe();
  const std::string named = "the folder " + (destination / "images").string();
  if (raced.status == 1) {
    EXPECT_TRUE(raced.err.find(named + " was replaced") != std::string::npos ||
                raced.err.find(named + " is a symbolic link") != std::string::npos)
        << raced.Describe();
    EXPECT_EQ(std::string::npos, raced.err.find("needs a display")) << raced.Describe();
    EXPECT_EQ(std::string::npos, raced.err.find("plug-in failed")) << raced.Describe();
  }
  if (raced.status == 2) {
    EXPECT_NE(std::string::npos, raced.err.find("is a symbolic link")) << raced.Describe();
  }
  EXPECT_EQ(victimBefore, Contents(victim));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(destination / "images")));
  const CommandResult again = Build(source, destination, {"--quality", "9", "--yes"});
  EXPECT_EQ(0, again.status) << again.Describe();
  EXPECT_EQ(std::vector<std::string>{},
            Differences(Clean(source, {"--quality", "9"}), Contents(destination)));
  EXPECT_EQ(victimBefore, Contents(victim));
}

TEST_F(RaceTest, FilesTheUserAddsDuringABuildAreNeverTakenForIts) {
  const fs::path destination = temp.Path() / "site";
  const CommandResult first =
      RunStoppingAt(BuildArguments(source, destination), "images/b.jpg", [&] {
        std::ofstream(destination / "notes.txt") << "mine";
        std::ofstream(destination / "images" / "logo.png") << "mine too";
      });
  ASSERT_EQ(0, first.status) << first.Describe();
  const std::string record = FileBytes(destination / "GalleryFiles.txt");
  EXPECT_EQ(std::string::npos, record.find("notes.txt")) << record;
  EXPECT_EQ(std::string::npos, record.find("logo.png")) << record;

  const CommandResult second = RunVitrine(
      {"build", source.string(), destination.string(), "--config", config.string()}, configHome);
  ASSERT_EQ(0, second.status) << second.Describe();
  EXPECT_EQ(std::string::npos, second.err.find("removed")) << second.Describe();
  std::map<std::string, std::string> gallery = Contents(destination);
  EXPECT_EQ("mine", gallery["notes.txt"]);
  EXPECT_EQ("mine too", gallery["images/logo.png"]);
  gallery.erase("notes.txt");
  gallery.erase("images/logo.png");
  EXPECT_EQ(std::vector<std::string>{}, Differences(Clean(source), gallery));
}

// A second build with --wait while the first holds the destination: the gallery of the two
// builds run one after the other, whatever the second reads of it.
TEST_F(RaceTest, AWaitingBuildGivesTheSequentialGallery) {
  const fs::path other = temp.Path() / "other photos";
  fs::create_directories(other);
  for (const char* name : {"a", "g", "h"}) {
    fixtures::WriteJpeg((other / (std::string(name) + ".jpg")).string(), 200, 100);
  }
  struct Case {
    const char* what;
    std::vector<std::string> first;  // options of the first build, from source
    fs::path secondSource;
    std::vector<std::string> second;  // of the second
  };
  const Case kCases[] = {
      {"another source", {}, other, {"--yes"}},
      {"settings of the first", {"--image-size", "500"}, source, {"--site-name", "Later"}},
      {"photos taken out", {}, other, {"--yes", "--columns", "2"}},
  };
  int row = 0;
  for (const Case& c : kCases) {
    const fs::path destination = temp.Path() / ("raced-" + std::to_string(row));
    const fs::path sequential = temp.Path() / ("sequential-" + std::to_string(row));
    ++row;
    std::vector<std::string> second = c.second;
    second.push_back("--wait");
    std::future<CommandResult> waiting;
    const CommandResult first =
        RunStoppingAt(BuildArguments(source, destination, c.first), "images/b.jpg", [&] {
          waiting = std::async(std::launch::async,
                               [&] { return Build(c.secondSource, destination, second); });
          // Time for the second build to reach the lock and read whatever it reads.
          std::this_thread::sleep_for(500ms);
        });
    ASSERT_TRUE(waiting.valid()) << c.what;
    const CommandResult queued = waiting.get();
    EXPECT_EQ(0, first.status) << c.what << "\n" << first.Describe();
    EXPECT_EQ(0, queued.status) << c.what << "\n" << queued.Describe();

    EXPECT_EQ(0, Build(source, sequential, c.first).status) << c.what;
    EXPECT_EQ(0, Build(c.secondSource, sequential, second).status) << c.what;
    EXPECT_EQ(std::vector<std::string>{}, Differences(Contents(sequential), Contents(destination)))
        << c.what;
    EXPECT_FALSE(fs::exists(destination / ".vitrine-lock")) << c.what;
  }
  EXPECT_EQ(victimBefore, Contents(victim));
}

}  // namespace
}  // namespace e2e
