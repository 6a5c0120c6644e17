// A host ready for a module's tests: a current Host with every suite of the core, the file
// lists, the registry (in a temporary config folder) and the headless dialogs registered; a
// recording alert sink; a temporary folder; a style root; the plug-in record bound to a
// ResourceSource. One TestHost at a time (it is the process's current host).
#ifndef VITRINE_TESTS_SUPPORT_TEST_HOST_H
#define VITRINE_TESTS_SUPPORT_TEST_HOST_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Host.h"
#include "core/HostObjects.h"
#include "support/MapResourceSource.h"
#include "support/MessageBuilder.h"
#include "support/RecordingAlertSink.h"
#include "support/TempFolder.h"

namespace testing_support {

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  host::Host& Host() { return host_; }
  host::BasicSuite& Suites() { return host_.Suites(); }
  RecordingAlertSink& Alerts() { return alerts_; }
  // Scratch space for the test's files (not the config folder).
  const TempFolder& Temp() const { return temp_; }
  // The registry's folder.
  const std::filesystem::path& ConfigFolder() const { return config_.Path(); }

  // The style root given to the module (native; stored in ANSI with a trailing separator).
  void SetStyleRoot(const std::filesystem::path& folder);
  // The build folder of the test run (VITRINE_BUILD_DIR, set by ctest), or empty.
  static std::filesystem::path BuildFolder();
  // The styles shipped with the host, as built: BuildFolder()/share/vitrine/styles.
  static std::filesystem::path ShippedStyles();
  // Binds the plug-in record to resources (not owned). The in-memory Resources() is bound
  // by default.
  void BindResources(const host::ResourceSource& resources);
  MapResourceSource& Resources() { return resources_; }

  // The objects alive now; compare with the count taken at construction to find leaks.
  host::LiveObjects LiveObjects() const { return host::CountLiveObjects(); }
  const host::LiveObjects& LiveAtStart() const { return liveAtStart_; }
  // A gtest failure (not fatal) naming what is left over, when objects or suites leaked since
  // construction.
  ::testing::AssertionResult NothingLeaked();

 private:
  TempFolder temp_;
  TempFolder config_;
  RecordingAlertSink alerts_;
  MapResourceSource resources_;
  host::Host host_;
  host::LiveObjects liveAtStart_;
};

// A gtest fixture holding a TestHost.
class HostTest : public ::testing::Test {
 protected:
  TestHost testHost;
};

}  // namespace testing_support

#endif  // VITRINE_TESTS_SUPPORT_TEST_HOST_H
