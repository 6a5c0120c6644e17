// One session as a user has it: "vitrine play ACTION --dialog" opens the settings dialog on the
// private X server, and xdotool chooses a panel, goes back to the site name field with Shift+Tab,
// types a name and presses OK; the gallery is then built with that name.
// gtest comes before FLTK: X11's headers define None, a name gtest uses.
#include <gtest/gtest.h>
// clang-format off
#include <FL/Fl.H>
#include <FL/x.H>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "XServer.h"
#include "platform/Platform.h"
#include "support/GallerySnapshot.h"
#include "ui/DialogView.h"
#include "ui/FltkFrontend.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;

struct Point {
  int x, y;
};

// The centre of a control at dialog units (x, y, width, height) in the window at origin, laid
// out as the view lays it out.
Point Centre(const host::ui::FontMetrics& m, Point origin, int x, int y, int w, int h) {
  auto sx = [&](int u) { return (u * m.baseX + 2) / 4; };
  auto sy = [&](int u) { return (u * m.baseY + 4) / 8; };
  int height = std::min(sy(h), m.baseY + 10);
  return Point{origin.x + sx(x) + sx(w) / 2, origin.y + sy(y) + height / 2};
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A page with its font attributes (face="...", size=...) and the dates given left out.
std::string WithoutFontsAndDates(std::string text, const std::vector<std::string>& dates) {
  for (const std::string& date : dates) {
    for (size_t at = text.find(date); at != std::string::npos; at = text.find(date, at)) {
      text.erase(at, date.size());
    }
  }
  for (const std::string attribute : {" face=", " size="}) {
    for (size_t at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at)) {
      size_t end = at + attribute.size();
      if (end < text.size() && text[end] == '"') {
        end = text.find('"', end + 1);
        end = end == std::string::npos ? text.size() : end + 1;
      } else {
        end = text.find_first_of(" >", end);
        if (end == std::string::npos) end = text.size();
      }
      text.erase(at, end - at);
    }
  }
  return text;
}

class ScriptedSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vitrine-gui-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    root = pattern;
    fs::create_directories(root / "photos");
    for (const char* colour : {"red", "green", "blue"}) {
      fs::path photo = root / "photos" / (std::string(colour) + ".jpg");
      ASSERT_EQ(0, RunProgram({"convert", "-size", "120x90", std::string("xc:") + colour,
                               photo.string()}));
    }
  }
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::vector<std::string> Command(std::vector<std::string> arguments) {
    std::vector<std::string> command = {VITRINE_COMMAND};
    command.insert(command.end(), arguments.begin(), arguments.end());
    for (std::string option : {"--styles", VITRINE_STYLES_DIR}) command.push_back(option);
    command.push_back("--config");
    command.push_back((root / "config").string());
    command.push_back("--quiet");
    return command;
  }

  // Waits for the child; its exit status, or -1 after timeout.
  int WaitForChild(std::chrono::seconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  bool Xdotool(std::vector<std::string> arguments, std::string* output = nullptr) {
    arguments.insert(arguments.begin(), {"timeout", "20", "xdotool"});
    return RunProgram(arguments, output) == 0;
  }

  // Starts the command in the background, as child.
  void StartChild(std::vector<std::string> command) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<char*> argv;
      for (std::string& argument : command) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  // The dialog window: its id, its origin on the screen, and the metrics of its font.
  struct Dialog {
    std::string window;
    Point origin{0, 0};
    host::ui::FontMetrics metrics;
  };
  // Plays action with the dialog and clicks its OK button once the window is there.
  void PlayAndClickOk(const fs::path& action) {
    ClickOkOf(Command({"play", action.string(), "--dialog"}));
  }
  // Starts the command and clicks the OK button of the dialog it opens.
  void ClickOkOf(std::vector<std::string> command) {
    ASSERT_NO_FATAL_FAILURE(StartChild(std::move(command)));
    Dialog dialog;
    ASSERT_NO_FATAL_FAILURE(FindDialog(&dialog));
    const Point ok = Centre(dialog.metrics, dialog.origin, 279, 9, 66, 14);
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", dialog.window}));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(ok.x), std::to_string(ok.y)}));
    ASSERT_TRUE(Xdotool({"click", "1"}));
  }
  // Waits for the dialog window.
  void FindDialog(Dialog* dialog) {
    std::string found;
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Vitrine$"}, &found));
    dialog->window = found.substr(0, found.find('\n'));
    std::string geometry;
    ASSERT_TRUE(Xdotool({"getwindowgeometry", "--shell", dialog->window}, &geometry));
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("X=", 0) == 0) dialog->origin.x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) dialog->origin.y = std::stoi(line.substr(2));
    }
    // The child lays the window out with the same font on the same server.
    fl_open_display();
    host::ui::UseCjkFonts();
    dialog->metrics = host::ui::MeasureFont(host::ui::DialogFont{});
  }

  fs::path root;
  pid_t child = -1;
};

TEST_F(ScriptedSessionTest, ChoosePanelTypeSiteNameAndBuild) {
  fs::path gallery = root / "gallery";
  fs::path action = root / "action.json";
  ASSERT_EQ(0, RunProgram(Command({"build", (root / "photos").string(), gallery.string(),
                                   "--record", action.string()})));

  ASSERT_NO_FATAL_FAILURE(StartChild(Command({"play", action.string(), "--dialog"})));
  Dialog dialog;
  ASSERT_NO_FATAL_FAILURE(FindDialog(&dialog));
  const std::string& window = dialog.window;
  const Point origin = dialog.origin;
  const host::ui::FontMetrics& metrics = dialog.metrics;
  auto click = [&](Point p) {
    return Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)}) &&
           Xdotool({"click", "1"});
  };
  auto keys = [&](std::vector<std::string> names) {
    names.insert(names.begin(), {"key", "--delay", "80"});
    return Xdotool(names);
  };

  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window}));
  const Point optionsPopup = Centre(metrics, origin, 53, 36, 99, 36);
  // Gallery Thumbnails, then back to Banner, which holds the site name.
  ASSERT_TRUE(click(optionsPopup));
  ASSERT_TRUE(keys({"Down", "Down", "Return"}));
  ASSERT_TRUE(click(optionsPopup));
  ASSERT_TRUE(keys({"Up", "Up", "Return"}));
  // Into the photographer's field, then back to the site name with Shift+Tab.
  ASSERT_TRUE(click(Centre(metrics, origin, 85, 76, 157, 14)));
  ASSERT_TRUE(keys({"shift+Tab", "ctrl+a"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "My Trip"}));
  ASSERT_TRUE(click(Centre(metrics, origin, 279, 9, 66, 14)));

  ASSERT_EQ(0, WaitForChild(std::chrono::seconds(120))) << "the build after OK failed";
  std::string index = ReadFile(gallery / "index.htm");
  EXPECT_NE(std::string::npos, index.find("My Trip")) << "the typed site name is in the gallery";
  EXPECT_EQ(std::string::npos, index.find("Quenta Lumora 6.0 Vitrine"))
      << "the name replaced the default site name, not another field's text";
}

TEST_F(ScriptedSessionTest, AnActionThatCannotBeReadOpensTheDialog) {
  fs::path gallery = root / "gallery";
  fs::path action = root / "action.json";
  ASSERT_EQ(0, RunProgram(Command({"build", (root / "photos").string(), gallery.string(),
                                   "--record", action.string()})));
  // Without the JPEG quality the action cannot be played silently.
  std::string text = ReadFile(action);
  const size_t key = text.find("\"QEdt\"");
  ASSERT_NE(std::string::npos, key);
  text.replace(key, 6, "\"QEdx\"");
  std::ofstream(action, std::ios::binary | std::ios::trunc) << text;
  fs::remove_all(gallery);
  fs::create_directories(gallery);

  ASSERT_NO_FATAL_FAILURE(PlayAndClickOk(action));
  ASSERT_EQ(0, WaitForChild(std::chrono::seconds(120))) << "the build after OK failed";
  EXPECT_TRUE(fs::is_regular_file(gallery / "index.htm"));
}

// The settings chosen in the dialog of an action of albums make the albums too, each a gallery.
TEST_F(ScriptedSessionTest, AnActionOfAlbumsBuildsItsAlbumsAfterOk) {
  fs::path gallery = root / "gallery";
  fs::path action = root / "action.json";
  fs::create_directories(root / "photos" / "more");
  fs::copy_file(root / "photos" / "red.jpg", root / "photos" / "more" / "red.jpg");
  ASSERT_EQ(0, RunProgram(Command({"build", (root / "photos").string(), gallery.string(),
                                   "--albums", "--record", action.string()})));
  for (const auto& entry : fs::directory_iterator(gallery)) fs::remove_all(entry.path());

  ASSERT_NO_FATAL_FAILURE(PlayAndClickOk(action));
  ASSERT_EQ(0, WaitForChild(std::chrono::seconds(120))) << "the album build after OK failed";
  EXPECT_TRUE(fs::is_regular_file(gallery / "more" / "images" / "red.jpg"));
  EXPECT_NE(std::string::npos, ReadFile(gallery / "index.htm").find("more/index.htm"))
      << "the top lists its album";
}

// The dialog's row of the table of commands (the e2e layer has build and play): a photo taken out
// of the source and then carried into the gallery by `play ACTION --dialog`, confirmed with OK,
// gives the gallery that `build` gives: the same files, the same record of them, the same
// remembered settings, and the same pages but for the fonts, which the pages use once the
// dialog has shown them, and the date, which a dialog run sets to today's.
TEST_F(ScriptedSessionTest, TheDialogCarriesAChangeIntoTheGalleryThatBuildMakes) {
  enum class Way { kBuild, kPlayWithDialog };
  std::optional<testing_support::GallerySnapshot> byBuild;
  for (Way way : {Way::kBuild, Way::kPlayWithDialog}) {
    const char* name = way == Way::kBuild ? "build" : "play-dialog";
    SCOPED_TRACE(name);
    const fs::path own = root / name;
    const fs::path photos = own / "photos", gallery = own / "gallery", config = own / "config";
    const fs::path action = own / "action.json";
    const std::string today = platform::TodayShortDate();
    fs::create_directories(photos);
    fs::copy(root / "photos", photos);
    fs::copy_file(photos / "red.jpg", photos / "white.jpg");
    auto command = [&](std::vector<std::string> arguments) {
      std::vector<std::string> line = Command(std::move(arguments));
      line[line.size() - 2] = config.string();  // the row's own --config folder
      return line;
    };
    ASSERT_EQ(0, RunProgram(command({"build", photos.string(), gallery.string(), "--style", "表格",
                                     "--date", today, "--record", action.string()})));

    fs::remove(photos / "white.jpg");
    if (way == Way::kBuild) {
      ASSERT_EQ(0, RunProgram(command({"build", photos.string(), gallery.string()})));
    } else {
      ASSERT_NO_FATAL_FAILURE(ClickOkOf(command({"play", action.string(), "--dialog"})));
      ASSERT_EQ(0, WaitForChild(std::chrono::seconds(120))) << "the build after OK failed";
    }
    testing_support::GallerySnapshot snapshot = testing_support::SnapshotOf(gallery, config, own);
    EXPECT_FALSE(snapshot.files.count("pages/white.htm")) << "the removed photo's page stays";
    EXPECT_FALSE(snapshot.recorded.empty()) << "no record of the gallery's files";
    EXPECT_FALSE(snapshot.remembered.empty()) << "no settings remembered for the gallery";
    // A dialog run shows today's date in its date field, and builds with it.
    const std::vector<std::string> dates = {today, platform::TodayShortDate()};
    for (auto& [page, text] : snapshot.texts) text = WithoutFontsAndDates(text, dates);
    if (!byBuild) {
      byBuild = snapshot;
    } else {
      EXPECT_TRUE(*byBuild == snapshot) << testing_support::DifferenceOf(*byBuild, snapshot);
    }
  }
}

}  // namespace
}  // namespace gui_test
