// The settings dialog in a real FLTK window on a private X server: Chinese text is drawn with
// glyphs, every option panel is shown (a screenshot of each is kept in the build folder), and the
// colour boxes are drawn by the module's draw callback.
// gtest comes before FLTK: X11's headers define None, a name gtest uses.
#include <gtest/gtest.h>
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "XServer.h"
#include "dialog/MainDialog.h"
#include "hostlink/HostLink.h"
#include "module/ModuleResourceSource.h"
#include "module/ResourceFile.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"
#include "support/DialogScreenshot.h"
#include "support/TestHost.h"
#include "ui/DialogView.h"
#include "ui/Events.h"
#include "ui/FltkFrontend.h"

namespace gui_test {
namespace {

namespace fs = std::filesystem;
using host::ui::DialogView;

// The window's pixels in a rectangle, three bytes each.
std::vector<uchar> ReadPixels(DialogView& view, const LmRect& r) {
  view.Settle();
  view.Window().make_current();
  std::vector<uchar> pixels(size_t(r.right - r.left) * (r.bottom - r.top) * 3);
  fl_read_image(pixels.data(), r.left, r.top, r.right - r.left, r.bottom - r.top);
  return pixels;
}

int DarkPixels(const std::vector<uchar>& pixels) {
  int dark = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 3 * 96) ++dark;
  }
  return dark;
}

class DialogWindowTest : public ::testing::Test {
 protected:
  DialogWindowTest() {
    host::ModuleStatus status = host::ResourceFile::Open(VITRINE_RES_FILE, &resources);
    if (!status.IsOk()) resourceError = status.Message();
    source = std::make_unique<host::ModuleResourceSource>(resources);
    testHost.BindResources(*source);
    manager.Install();
    frontend = std::make_unique<host::ui::FltkFrontend>(manager);
    MakeSuiteTable(table);
    HostLink().pluginRef = testHost.Host().PluginRef();
    HostLink().basic = testHost.Host().BasicSuiteTable();
    acquired = AcquireSuites(HostLink().basic, table, kSuiteCount);
    WorkingSettings() = new GallerySettings;
    ResetSettings() = new GallerySettings;
    DialogState() = MainDialogState{};
    GallerySettings& settings = *WorkingSettings();
    settings.styleCount = 1;
    settings.styleNames = new char*[1];
    std::string simple = platform::Utf8ToAnsi("简单");
    settings.styleNames[0] = new char[simple.size() + 1];
    std::memcpy(settings.styleNames[0], simple.c_str(), simple.size() + 1);
  }
  ~DialogWindowTest() override {
    ReleaseSuites(HostLink().basic, table, kSuiteCount);
    HostLink().suites = HostSuites{};
    frontend.reset();
    delete WorkingSettings();
    WorkingSettings() = nullptr;
    delete ResetSettings();
    ResetSettings() = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(resourceError.empty()) << resourceError;
    ASSERT_EQ(0, acquired);
  }

  // Runs the settings dialog; hook is called while it is open until it gives false.
  int32_t RunDialog(host::ui::ViewHook hook) {
    frontend->SetViewHook(std::move(hook));
    MainDialog dialog(HostLink().pluginRef, 100, 0);
    return dialog.RunModal();
  }

  testing_support::TestHost testHost;
  host::ResourceFile resources;
  std::unique_ptr<host::ModuleResourceSource> source;
  host::ui::DialogManager manager{testHost.Host()};
  std::unique_ptr<host::ui::FltkFrontend> frontend;
  SuiteRequest table[kSuiteCount];
  int16_t acquired = -1;
  std::string resourceError;
};

TEST_F(DialogWindowTest, ChineseTextIsDrawnWithGlyphs) {
  // A font without these characters draws every one as the same box, or nothing at all.
  Fl_Window window(80, 60);
  window.show();
  Fl::check();
  window.make_current();
  auto render = [](const char* utf8) {
    Fl_Offscreen offscreen = fl_create_offscreen(48, 48);
    fl_begin_offscreen(offscreen);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, 48, 48);
    fl_color(FL_BLACK);
    fl_font(FL_HELVETICA, 32);
    fl_draw(utf8, 4, 38);
    std::vector<uchar> pixels(48 * 48 * 3);
    fl_read_image(pixels.data(), 0, 0, 48, 48);
    fl_end_offscreen();
    fl_delete_offscreen(offscreen);
    return pixels;
  };
  std::vector<uchar> first = render("画");
  std::vector<uchar> second = render("廊");
  EXPECT_GT(DarkPixels(first), 40);
  EXPECT_GT(DarkPixels(second), 40);
  EXPECT_NE(first, second) << "two characters drawn alike: the font has no Chinese glyphs";
}

TEST_F(DialogWindowTest, EachPanelIsShownAndSaved) {
  const fs::path folder = fs::path(VITRINE_SCREENSHOT_DIR);
  fs::create_directories(folder);
  int panel = 0;
  std::vector<std::vector<uchar>> panels;
  int labelInk = 0;
  int32_t result = RunDialog([&](DialogView& view) {
    host::ui::Dialog& dialog = view.Model();
    host::ui::ChooseEntry(*dialog.Find(6), panel);
    view.Sync();
    LmRect whole{0, 0, view.Window().w(), view.Window().h()};
    panels.push_back(ReadPixels(view, whole));
    if (panel == 0) labelInk = DarkPixels(ReadPixels(view, view.Bounds(*dialog.Find(201))));
    fs::path file = folder / ("panel-" + std::to_string(panel) + ".png");
    EXPECT_TRUE(testing_support::SaveScreenshot(view, file.string())) << file;
    EXPECT_GT(fs::file_size(file), 1000u) << file;
    if (++panel < 4) return true;
    host::ui::ClickItem(*dialog.Find(2));
    return false;
  });
  EXPECT_EQ(2, result);
  ASSERT_EQ(4u, panels.size());
  for (size_t i = 0; i < panels.size(); ++i) {
    for (size_t j = i + 1; j < panels.size(); ++j) {
      EXPECT_NE(panels[i], panels[j]) << "panels " << i << " and " << j << " look alike";
    }
  }
  EXPECT_GT(labelInk, 20) << "the site name's label is drawn";
}

// The columns of a control's rectangle that hold the white inside of a check box: first and last.
std::pair<int, int> WhiteColumns(DialogView& view, const LmRect& r) {
  std::vector<uchar> pixels = ReadPixels(view, r);
  int width = r.right - r.left;
  int first = width, last = -1;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    if (pixels[i] < 245 || pixels[i + 1] < 245 || pixels[i + 2] < 245) continue;
    int column = static_cast<int>(i / 3) % width;
    first = std::min(first, column);
    last = std::max(last, column);
  }
  return {first, last};
}

TEST_F(DialogWindowTest, CheckBoxesDrawTheirBoxWhereTheTemplateSays) {
  std::pair<int, int> resize, subfolders;
  int resizeWidth = 0, subfoldersWidth = 0;
  RunDialog([&](DialogView& view) {
    host::ui::Dialog& dialog = view.Model();
    host::ui::ChooseEntry(*dialog.Find(6), 1);
    view.Sync();
    LmRect r = view.Bounds(*dialog.Find(304));
    resizeWidth = r.right - r.left;
    resize = WhiteColumns(view, r);
    r = view.Bounds(*dialog.Find(12));
    subfoldersWidth = r.right - r.left;
    subfolders = WhiteColumns(view, r);
    host::ui::ClickItem(*dialog.Find(2));
    return false;
  });
  ASSERT_GE(resize.second, 0) << "Resize images shows no box";
  EXPECT_GT(resize.first, resizeWidth * 2 / 3) << "its text stands left of its box";
  ASSERT_GE(subfolders.second, 0);
  EXPECT_LT(subfolders.second, subfoldersWidth / 3) << "a plain check box has its box first";
}

// A home folder for the chooser, made once and kept until the process ends: the toolkit behind
// the chooser reads HOME once and remembers it, so a home removed after one test would greet the
// next opening (a repeated or reordered run) with an error box instead of the folder.
const std::string& ChooserHome() {
  static const struct Home {
    Home() {
      char pattern[] = "/tmp/vitrine-home-XXXXXX";
      if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~Home() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string path;
  } home;
  return home.path;
}

TEST_F(DialogWindowTest, FolderChooserWithoutAFolderOpensAtHome) {
  const std::string home = ChooserHome();
  ASSERT_FALSE(home.empty()) << "no temporary home folder";
  const char* kept = std::getenv("HOME");
  const std::optional<std::string> keptHome =
      kept != nullptr ? std::optional<std::string>(kept) : std::nullopt;
  setenv("HOME", home.c_str(), 1);
  const std::string prompt = "vitrine-folder-test";
  // The user accepts the folder the chooser opened in. The chooser may still be settling when it
  // is first shown, so Return is pressed again until the chooser is gone (a search that finds no
  // window ends the loop), not once after a guessed pause; Escape ends it if Return never did.
  std::thread user([&] {
    RunProgram({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", prompt});
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (RunProgram({"timeout", "5", "xdotool", "search", "--onlyvisible", "--name", prompt,
                      "windowfocus", "--sync", "%1", "key", "Return"}) != 0) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    RunProgram({"timeout", "5", "xdotool", "search", "--onlyvisible", "--name", prompt,
                "windowfocus", "%1", "key", "Escape"});
  });
  std::optional<std::string> chosen = frontend->ChooseFolder(prompt, "");
  user.join();
  if (keptHome) {
    setenv("HOME", keptHome->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  ASSERT_TRUE(chosen) << "the chooser did not open in a folder that Return accepts";
  EXPECT_EQ(home + "/", *chosen);
}

TEST_F(DialogWindowTest, PopupsShowTheirEntriesWhole) {
  // Where FLTK's closed popup cuts its entry off: the arrow area and the box's edge on the right.
  const int arrowArea = 20 + Fl::box_dx(FL_UP_BOX);
  struct Popup {
    int32_t panel, id;
  };
  const Popup popups[] = {{0, 6},   {0, 208}, {0, 210}, {1, 305},
                          {1, 309}, {2, 405}, {2, 407}, {2, 409}};
  const int32_t result = RunDialog([&](DialogView& view) {
    host::ui::Dialog& dialog = view.Model();
    for (const Popup& popup : popups) {
      host::ui::ChooseEntry(*dialog.Find(6), popup.panel);
      host::ui::Item& item = *dialog.Find(popup.id);
      EXPECT_FALSE(item.list->entries.empty()) << "popup " << popup.id << " has no entries";
      for (size_t entry = 0; entry < item.list->entries.size(); ++entry) {
        host::ui::ChooseEntry(item, static_cast<int32_t>(entry));
        host::ui::FocusItem(dialog, dialog.Find(1));  // no focus box over the entry
        view.Sync();
        LmRect r = view.Bounds(item);
        int width = r.right - r.left, height = r.bottom - r.top;
        std::vector<uchar> pixels = ReadPixels(view, r);
        int rightmostInk = -1;
        for (int y = height / 4; y < height * 3 / 4; ++y) {
          for (int x = 0; x < width - arrowArea; ++x) {
            const uchar* p = &pixels[(size_t(y) * width + x) * 3];
            if (p[0] + p[1] + p[2] < 3 * 96) rightmostInk = std::max(rightmostInk, x);
          }
        }
        SCOPED_TRACE("popup " + std::to_string(popup.id) + " entry " + std::to_string(entry));
        EXPECT_GT(rightmostInk, 0) << "the entry is drawn";
        EXPECT_LT(rightmostInk, width - arrowArea - 2) << "the entry runs into the arrow: cut off";
      }
    }
    host::ui::ClickItem(*dialog.Find(2));
    return false;
  });
  // Cancel: the dialog opened and every popup above was looked at.
  EXPECT_EQ(2, result);
}

TEST_F(DialogWindowTest, ColourBoxIsDrawnByTheModule) {
  WorkingSettings()->colors[kBackgroundColor] = GalleryColor{255, 0, 0};
  int redPixels = 0;
  RunDialog([&](DialogView& view) {
    host::ui::Dialog& dialog = view.Model();
    host::ui::ChooseEntry(*dialog.Find(6), 3);
    view.Sync();
    std::vector<uchar> pixels = ReadPixels(view, view.Bounds(*dialog.Find(502)));
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
      if (pixels[i] > 200 && pixels[i + 1] < 60 && pixels[i + 2] < 60) ++redPixels;
    }
    host::ui::ClickItem(*dialog.Find(2));
    return false;
  });
  EXPECT_GT(redPixels, 50);
}

}  // namespace
}  // namespace gui_test
