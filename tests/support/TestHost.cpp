/*
 * Sets up the process's current host for a test: the constructor makes it current, fills in its
 * settings, routes browser and alert calls away from the desktop, then registers the suites and
 * the registry. NothingLeaked later compares the live objects and the suites' acquire balance with
 * the state at the start.
 */
#include "support/TestHost.h"

#include <cstdlib>

#include "core/AnsiText.h"
#include "core/HeadlessDialogs.h"
#include "core/Suites.h"
#include "files/FileListSuite.h"
#include "registry/DescriptorRegistry.h"

namespace testing_support {

// liveAtStart_ is declared last, so the count is taken after host_ is built and before the body
// runs; what host_ creates in its own constructor belongs to the baseline.
TestHost::TestHost() : liveAtStart_(host::CountLiveObjects()) {
  host_.MakeCurrent();
  host_.Settings().configFolder = config_.Path();
  host_.Settings().presetsFolder = host::WithTrailingSeparator(config_.Ansi() + "presets");
  // Tests never open a real browser; the addresses are recorded by the host.
  host_.SetBrowserOpener([](const std::string&) { return LmErr(kLmNoError); });
  host_.SetAlertSink(&alerts_);
  host_.Plugin().resources = &resources_;
  host::RegisterCoreSuites(host_.Suites());
  host::RegisterFileSuites(host_.Suites());
  host::RegisterHeadlessDialogSuites(host_.Suites());
  host::InstallRegistry(host_);
}

TestHost::~TestHost() = default;

void TestHost::SetStyleRoot(const std::filesystem::path& folder) {
  host_.Settings().styleRoot =
      host::WithTrailingSeparator(host::NativeToAnsi(folder).value_or(folder.string()));
}

std::filesystem::path TestHost::BuildFolder() {
  const char* dir = std::getenv("VITRINE_BUILD_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

std::filesystem::path TestHost::ShippedStyles() {
  std::filesystem::path build = BuildFolder();
  // An unset build folder stays empty rather than becoming the relative path share/vitrine/styles,
  // so callers can test the result with empty().
  return build.empty() ? build : build / "share" / "vitrine" / "styles";
}

void TestHost::BindResources(const host::ResourceSource& resources) {
  host_.Plugin().resources = &resources;
}

::testing::AssertionResult TestHost::NothingLeaked() {
  host::LiveObjects now = host::CountLiveObjects();
  int outstanding = host_.Suites().Outstanding();
  int unbalanced = host_.Suites().UnbalancedReleases();
  // The counts must be equal: fewer live objects than at the start fails too.
  if (now == liveAtStart_ && outstanding == 0 && unbalanced == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "live objects now: " << host::DebugString(now)
                                       << "; at start: " << host::DebugString(liveAtStart_)
                                       << "; suites still acquired: " << outstanding
                                       << "; releases without an acquire: " << unbalanced;
}

}  // namespace testing_support
