// A fixture for the settings dialog: a test host with the module's real resources (the compiled
// .res), the dialog manager and its headless driver installed, the module's suites acquired as
// the entry point acquires them, and a fresh working record and reset copy. A test scripts what
// the user does and runs the dialog with RunDialog.
#ifndef VITRINE_TESTS_UNIT_DIALOG_DIALOG_FIXTURE_H
#define VITRINE_TESTS_UNIT_DIALOG_DIALOG_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostlink/HostLink.h"
#include "module/ModuleResourceSource.h"
#include "module/ResourceFile.h"
#include "settings/GallerySettings.h"
#include "support/TestHost.h"
#include "ui/DialogManager.h"
#include "ui/HeadlessDriver.h"

namespace dialog_test {

// UTF-8 to the ANSI code page, for texts the module sees.
std::string Ansi(const std::string& utf8);

class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;
  void SetUp() override;

  // Runs the settings dialog once (MainDialog on template 100) with script as the user; a
  // dialog that does not open is a test failure.
  int32_t RunDialog(host::ui::HeadlessDriver::Script script);
  // The module's string id in ANSI.
  std::string String(int32_t id) const;

  GallerySettings& Settings() { return *WorkingSettings(); }
  // Gives the working record these styles (UTF-8 names) with index chosen.
  void SetStyles(const std::vector<std::string>& utf8Names, int32_t index = 0);
  // Folders (ANSI, ending with the separator) chosen before the dialog opens; "" leaves one unset.
  void SetFolders(const std::string& source, const std::string& destination);
  // The reset copy taken from the working record, as the run sequence does before the dialog.
  void TakeResetCopy() { *ResetSettings() = *WorkingSettings(); }

  testing_support::TestHost testHost;
  host::ResourceFile resources;
  std::unique_ptr<host::ModuleResourceSource> source;
  host::ui::DialogManager manager{testHost.Host()};
  host::ui::HeadlessDriver driver{manager};
  SuiteRequest table[kSuiteCount];
  int16_t acquired = -1;
  std::string resourceError;
};

}  // namespace dialog_test

#endif  // VITRINE_TESTS_UNIT_DIALOG_DIALOG_FIXTURE_H
