// Fixtures for the plug-in's own code: a test host carrying the module's real resources (the
// compiled .res, VITRINE_RES_FILE), the dialog manager with its headless driver (so all 23
// suites exist), and, for PluginTest, the suites acquired into the module's slots as the common
// start of the entry point acquires them. Link against vitrine_plugin, vitrine_test_support,
// vitrine_host_module and vitrine_host_ui, and define VITRINE_RES_FILE.
#ifndef VITRINE_TESTS_SUPPORT_PLUGIN_FIXTURE_H
#define VITRINE_TESTS_SUPPORT_PLUGIN_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hostlink/HostLink.h"
#include "module/ModuleResourceSource.h"
#include "module/ResourceFile.h"
#include "support/TestHost.h"
#include "ui/DialogManager.h"
#include "ui/HeadlessDriver.h"

namespace testing_support {

class PluginHost {
 public:
  PluginHost() {
    const host::ModuleStatus status = host::ResourceFile::Open(VITRINE_RES_FILE, &resources);
    if (!status.IsOk()) resourceError = status.Message();
    source = std::make_unique<host::ModuleResourceSource>(resources);
    testHost.BindResources(*source);
    manager.Install();
  }

  TestHost testHost;
  host::ResourceFile resources;
  std::unique_ptr<host::ModuleResourceSource> source;
  host::ui::DialogManager manager{testHost.Host()};
  host::ui::HeadlessDriver driver{manager};
  std::string resourceError;
};

class PluginTest : public ::testing::Test, protected PluginHost {
 protected:
  PluginTest() {
    MakeSuiteTable(table);
    HostLink().pluginRef = testHost.Host().PluginRef();
    HostLink().basic = testHost.Host().BasicSuiteTable();
    acquired = AcquireSuites(HostLink().basic, table, kSuiteCount);
  }
  ~PluginTest() override {
    ReleaseSuites(HostLink().basic, table, kSuiteCount);
    HostLink().suites = HostSuites{};
  }
  void SetUp() override {
    ASSERT_TRUE(resourceError.empty()) << resourceError;
    ASSERT_EQ(0, acquired) << "the test host lacks a suite";
  }

  SuiteRequest table[kSuiteCount];
  int16_t acquired = -1;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_PLUGIN_FIXTURE_H
