// A gtest fixture for the plug-in's own code: a TestHost whose suites are acquired into the
// module's suite slots, as the common start of the entry point does, and released again after.
// Link the test against vitrine_plugin and vitrine_test_support.
#ifndef VITRINE_TESTS_SUPPORT_PLUGIN_FIXTURE_H
#define VITRINE_TESTS_SUPPORT_PLUGIN_FIXTURE_H

#include <gtest/gtest.h>

#include "entry/HostLink.h"
#include "support/TestHost.h"

namespace testing_support {

class PluginTest : public ::testing::Test {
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
  void SetUp() override { ASSERT_EQ(0, acquired) << "the test host lacks a suite"; }

  TestHost testHost;
  SuiteRequest table[kSuiteCount];
  int16_t acquired = -1;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_PLUGIN_FIXTURE_H
