/*
 * Builds and tears down the world in which the settings dialog runs under test. The constructor
 * loads the resources, installs the dialog manager, acquires the suites and creates the settings
 * records; SetUp then reports what failed. Much of this lives behind global accessors such as
 * HostLink and WorkingSettings, so the destructor has to reset them for the next test.
 */
#include "DialogFixture.h"

#include <cstring>
#include <filesystem>

#include "dialog/MainDialog.h"
#include "platform/Platform.h"

namespace dialog_test {

std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

// Order matters: the resources are opened before they are bound, and the basic suite is set before
// the others are acquired through it. Failures are only stored here, because GoogleTest's fatal
// assertions cannot be used in a constructor.
DialogTest::DialogTest() {
  host::ModuleStatus status = host::ResourceFile::Open(VITRINE_RES_FILE, &resources);
  if (!status.IsOk()) resourceError = status.Message();
  source = std::make_unique<host::ModuleResourceSource>(resources);
  testHost.BindResources(*source);
  manager.Install();
  MakeSuiteTable(table);
  HostLink().pluginRef = testHost.Host().PluginRef();
  HostLink().basic = testHost.Host().BasicSuiteTable();
  acquired = AcquireSuites(HostLink().basic, table, kSuiteCount);
  WorkingSettings() = new GallerySettings;
  ResetSettings() = new GallerySettings;
  DialogState() = MainDialogState{};
  SetStyles({"简单", "表格", "垂直画框", "水平画框"}, 0);
}

// The suites are released while testHost is still alive, since members are destroyed after this
// body.
DialogTest::~DialogTest() {
  ReleaseSuites(HostLink().basic, table, kSuiteCount);
  HostLink().suites = HostSuites{};
  delete WorkingSettings();
  WorkingSettings() = nullptr;
  delete ResetSettings();
  ResetSettings() = nullptr;
}

void DialogTest::SetUp() {
  ASSERT_TRUE(resourceError.empty()) << resourceError;
  ASSERT_EQ(0, acquired) << "the test host lacks a suite";
}

int32_t DialogTest::RunDialog(host::ui::HeadlessDriver::Script script) {
  // The script has to be in place first, as RunModal returns only once the dialog is over.
  driver.WhenOpen(std::move(script));
  const int openingsBefore = driver.openings;
  MainDialog dialog(HostLink().pluginRef, 100, 0);
  const int32_t result = dialog.RunModal();
  // A dialog that never opened never ran the script, and its checks with it.
  EXPECT_EQ(openingsBefore + 1, driver.openings) << "the settings dialog did not open";
  return result;
}

std::string DialogTest::String(int32_t id) const { return resources.String(id).value_or(""); }

void DialogTest::SetStyles(const std::vector<std::string>& utf8Names, int32_t index) {
  GallerySettings& settings = Settings();
  // Frees the old names before their pointers are overwritten.
  settings.FreeStyleList();
  settings.styleCount = static_cast<int32_t>(utf8Names.size());
  settings.styleNames = new char*[utf8Names.size()];
  for (size_t i = 0; i < utf8Names.size(); ++i) {
    std::string name = Ansi(utf8Names[i]);
    settings.styleNames[i] = new char[name.size() + 1];
    std::memcpy(settings.styleNames[i], name.c_str(), name.size() + 1);
  }
  settings.styleIndex = index;
  // Reads the chosen name, so the list must not be empty and index must lie within it.
  CopyText(settings.styleName, settings.styleNames[index]);
}

void DialogTest::SetFolders(const std::string& source, const std::string& destination) {
  // Folders as the user picks them: there. OK refuses one that is not.
  for (const std::string& folder : {source, destination}) {
    // The settings keep the ANSI path, while the file system gets it in UTF-8. An error in
    // creating the folder is not reported here.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(platform::AnsiToUtf8(folder), ec);
  }
  CopyText(Settings().sourceFolder, source.c_str());
  Settings().hasSource = source.empty() ? 0 : 1;
  CopyText(Settings().destinationFolder, destination.c_str());
  Settings().hasDestination = destination.empty() ? 0 : 1;
}

}  // namespace dialog_test
