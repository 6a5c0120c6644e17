// The fixture of the page tests: the plug-in's suites acquired from a test host, the module's
// strings, a working settings record, and a gallery folder. Each test picks its code-page
// setting first (UseCodePage); texts are written in UTF-8 in the tests and converted to the
// ANSI code page with Ansi().
#ifndef VITRINE_TESTS_UNIT_PAGES_PAGES_FIXTURE_H
#define VITRINE_TESTS_UNIT_PAGES_PAGES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "settings/GallerySettings.h"
#include "support/PluginFixture.h"
#include "support/ScopedCodePage.h"

namespace pages_test {

namespace fs = std::filesystem;

// The settings of the tests: the build's own (Simplified Chinese), a single-byte one, and UTF-8
// (where the host reports its Unicode script whatever the setting says).
struct CodePageSetting {
  int codePage;
  int16_t script;
};
inline constexpr CodePageSetting kChinese{936, 25};
inline constexpr CodePageSetting kWestern{1252, 0};
inline constexpr CodePageSetting kUnicode{65001, 25};

// The image name grid as the build run hands it over: columns x gridRows entries, the names
// first, null after them.
class NameGrid {
 public:
  NameGrid(const std::vector<std::string>& names, int columns) : names_(names) {
    gridRows = static_cast<int16_t>((names.size() + columns - 1) / columns);
    if (gridRows == 0) gridRows = 1;
    slots_.assign(static_cast<size_t>(gridRows) * columns, nullptr);
    for (size_t i = 0; i < names_.size(); ++i) slots_[i] = names_[i].data();
  }
  char** Slots() { return slots_.data(); }
  int16_t gridRows = 0;

 private:
  std::vector<std::string> names_;
  std::vector<char*> slots_;
};

class PagesTest : public testing_support::PluginTest {
 protected:
  ~PagesTest() override { WorkingSettings() = nullptr; }

  // UseCodePage switches; whatever the test switched to is undone when it ends.
  testing_support::ScopedCodePage restoreCodePage;

  // Sets the code page and the host's script, the module's strings for them, and a fresh
  // working record whose destination is the gallery folder. In the build's own setting the
  // strings are the module's compiled ones; the single-byte code page cannot hold them, so
  // there the tests carry English ones, as a build localised for it would.
  void UseCodePage(CodePageSetting setting) {
    platform::SetAnsiCodePage(setting.codePage);
    testHost.Host().Settings().scriptCode = setting.script;
    if (setting.codePage != 1252) {
      testHost.BindResources(*source);
    } else {
      const std::pair<int32_t, const char*> texts[] = {
          {17002, "images"},       {17003, "thumbnails"},
          {17004, "pages"},        {17006, "file:///"},
          {17007, ".htm"},         {17008, ".jpg"},
          {17009, "Home"},         {17010, "Previous"},
          {17011, "Next"},         {17014, "Quenta Lumora^R 6.0 Vitrine"},
          {17022, "previous.gif"}, {17023, "home.gif"},
          {17024, "next.gif"},     {17025, "Quenta Lumora 6.0 Vitrine"},
          {17026, "index"},        {17027, "Page %d of %d"},
          {17033, "FrameSet.htm"},
      };
      for (const auto& [id, text] : texts) testHost.Resources().SetString(id, text);
      testHost.BindResources(testHost.Resources());
    }
    settings = std::make_unique<GallerySettings>();
    WorkingSettings() = settings.get();
    gallery = testHost.Temp().Ansi("gallery/");
    fs::create_directories(Native(gallery));
    CopyText(settings->destinationFolder, gallery.c_str());
  }

  static std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }
  static std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }
  static fs::path Native(const std::string& ansiPath) {
    return fs::path(platform::AnsiToUtf8(ansiPath));
  }

  // The bytes of the file at gallery + relative (ANSI); "<missing>" when there is none.
  std::string ReadGalleryFile(const std::string& relative) const {
    std::FILE* file = platform::OpenFile((gallery + relative).c_str(), "rb");
    if (file == nullptr) return "<missing>";
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
  }
  bool GalleryFileExists(const std::string& relative) const {
    return fs::exists(Native(gallery + relative));
  }

  std::unique_ptr<GallerySettings> settings;
  std::string gallery;  // ANSI, ending with the separator
};

}  // namespace pages_test

#endif  // VITRINE_TESTS_UNIT_PAGES_PAGES_FIXTURE_H
