#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "core/Host.h"
#include "entry/EntryPoint.h"
#include "hostlink/HostLink.h"
#include "hostlink/LumoraProxy.h"
#include "platform/Platform.h"
#include "settings/GallerySettings.h"
#include "support/PluginFixture.h"

namespace {

using testing_support::MessageBuilder;

constexpr const char* kNoTemplateFolder = "没有模板文件夹以运行 Vitrine。";

class EntryTest : public ::testing::Test, protected testing_support::PluginHost {
 protected:
  void SetUp() override { ASSERT_TRUE(resourceError.empty()) << resourceError; }
  // Each test starts without a proxy: the proxy releases its suites to the host that gave them.
  ~EntryTest() override { ProxyOwner().reset(); }

  // Builds a fresh message for each call, so nothing carries over from one call to the next except
  // the plug-in's own state.
  int32_t Call(const char* caller, const char* selector) {
    MessageBuilder message;
    return message.Call(&EntryMain, caller, selector);
  }

  std::string Utf8(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }
};

TEST_F(EntryTest, AboutGivesZeroWithoutARecordAndBalancesItsSuites) {
  ASSERT_EQ(0, Call(kLmCallerInterface, kLmSelectorAbout));  // the proxy now exists
  // The count is taken after the proxy exists. Taken before the first call, it would differ by the
  // suites the proxy keeps, and the balance could not be compared.
  const int held = testHost.Suites().Outstanding();
  EXPECT_EQ(0, Call(kLmCallerInterface, kLmSelectorAbout));
  EXPECT_EQ(nullptr, WorkingSettings());
  EXPECT_EQ(nullptr, ResetSettings());
  EXPECT_EQ(held, testHost.Suites().Outstanding()) << "every suite of the call is released";
  EXPECT_EQ("Quenta Lumora", testHost.Host().HostName()) << "the host is told its name";
}

TEST_F(EntryTest, EveryOtherRequestGivesZeroAndDoesNothing) {
  // Caller and selector must match exactly and as a pair: the rows cross valid halves, change the
  // case, leave both empty and add a trailing space.
  const std::pair<const char*, const char*> pairs[] = {{kLmCallerInterface, kLmSelectorDoIt},
                                                       {kLmCallerHost, kLmSelectorAbout},
                                                       {"lm lumora", "Do It"},
                                                       {"LM Lumora", "do it"},
                                                       {"", ""},
                                                       {"KV Interface ", "About"}};
  for (const auto& [caller, selector] : pairs) {
    EXPECT_EQ(0, Call(caller, selector)) << caller << "/" << selector;
  }
  EXPECT_TRUE(driver.errors.empty());
  EXPECT_TRUE(driver.messages.empty());
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());
  // The test starts without a proxy, so these four suites show that even a request which is not
  // answered creates it.
  EXPECT_EQ(4, testHost.Suites().Outstanding()) << "only the proxy keeps its four suites";
}

TEST_F(EntryTest, MissingSuiteGivesItsCodeAndReleasesWhatWasAcquired) {
  Call(kLmCallerInterface, kLmSelectorAbout);  // the proxy is made once, with its own suites
  const int held = testHost.Suites().Outstanding();
  // The suite is withheld only after the proxy is made, so the failure falls in the run itself and
  // not in creating the proxy, which gives a different code.
  testHost.Suites().Withhold(kLmNuiHostSuite, kLmNuiHostSuiteVersion);
  EXPECT_EQ(kLmErrSuiteMissing, Call(kLmCallerHost, kLmSelectorDoIt));
  EXPECT_EQ(held, testHost.Suites().Outstanding());
  EXPECT_EQ(nullptr, WorkingSettings());
  EXPECT_EQ(nullptr, HostLink().suites.descriptors) << "no suite is reachable after the call";
}

TEST_F(EntryTest, AcquireStopsAtTheFirstMissingSuiteLeavingTheLaterSlotsClear) {
  testHost.Suites().Withhold(kLmNuiHostSuite, kLmNuiHostSuiteVersion);
  SuiteRequest table[kSuiteCount];
  MakeSuiteTable(table);
  // The pointer is deliberately wrong and is never followed. It only has to be non-null, so that
  // finding null later proves the slot was cleared although the acquiring stopped before reaching
  // it.
  HostLink().suites.colorSpace = reinterpret_cast<const LmColorSpaceSuite*>(table);  // stale
  EXPECT_EQ(kLmErrSuiteMissing,
            AcquireSuites(testHost.Host().BasicSuiteTable(), table, kSuiteCount));
  const HostSuites& s = HostLink().suites;
  EXPECT_NE(nullptr, s.descriptors);
  EXPECT_NE(nullptr, s.nuiTracker) << "the slots before the missing suite are filled";
  EXPECT_EQ(nullptr, s.nuiHost);
  EXPECT_EQ(nullptr, s.nuiDialog);
  EXPECT_EQ(nullptr, s.colorSpace) << "every slot is cleared first";
  // Releasing takes the same table after a partial acquire and must give back just the suites that
  // were obtained; the count of 0 confirms it.
  ReleaseSuites(testHost.Host().BasicSuiteTable(), table, kSuiteCount);
  EXPECT_EQ(0, testHost.Suites().Outstanding());
  // The link is global, so the slots are emptied here; otherwise they would still point to
  // released suites when the next test runs.
  HostLink().suites = HostSuites{};
  EXPECT_EQ(kLmErrParam, AcquireSuites(nullptr, table, kSuiteCount));
}

TEST_F(EntryTest, NoBasicSuiteGivesMinusOne) {
  // With the proxy already made, the missing basic suite is met by the run and gives kLmErrParam,
  // not the host-link code of a proxy that could not be created.
  Call(kLmCallerInterface, kLmSelectorAbout);
  MessageBuilder message;
  message.WithBasicSuite(nullptr);
  EXPECT_EQ(kLmErrParam, message.Call(&EntryMain, kLmCallerHost, kLmSelectorDoIt));
}

TEST_F(EntryTest, HostWithoutStylesShowsTheAlertAndGivesZero) {
  testHost.SetStyleRoot(testHost.Temp().Path());  // a style root without style folders
  // The test owns this handle. Since the call must leave it in place, it is freed here before the
  // live objects are compared with none.
  LmDescriptor recorded = host::MakeDescriptorHandle();
  MessageBuilder message;
  message.WithParameters(kLmDialogSilent, recorded);
  EXPECT_EQ(0, message.CallDoIt(&EntryMain)) << "999 becomes 0";
  ASSERT_EQ(1u, driver.errors.size());
  EXPECT_EQ(kNoTemplateFolder, Utf8(driver.errors[0]));
  EXPECT_EQ(recorded, message.Parameters()->descriptor) << "no descriptor is handed back";
  host::FreeDescriptorHandle(recorded);
  EXPECT_EQ(nullptr, WorkingSettings());
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());
}

TEST_F(EntryTest, ProxyThatCannotBeMadeGivesMinusFiftyAndIsTriedAgain) {
  ProxyOwner().reset();
  // The list suite is one of those the proxy needs. After the failure it is offered again by the
  // call with false, and the same request must then succeed, so a failed attempt is not
  // remembered.
  testHost.Suites().Withhold(kLmListSuite, kLmListSuiteVersion);
  EXPECT_EQ(kLmErrHostLink, Call(kLmCallerInterface, kLmSelectorAbout));
  EXPECT_FALSE(CLumoraProxy::Exists());
  EXPECT_EQ(0, testHost.Suites().Outstanding()) << "nothing stays acquired";
  testHost.Suites().Withhold(kLmListSuite, kLmListSuiteVersion, false);
  EXPECT_EQ(0, Call(kLmCallerInterface, kLmSelectorAbout));
  EXPECT_TRUE(CLumoraProxy::Exists());
}

// The module as a host loads it: its only export, answering both requests.
class LoadedModuleTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    // RTLD_NOW resolves the symbols at once, so a missing one fails here with a message and not in
    // the middle of a test. RTLD_LOCAL keeps the module's symbols out of the lookup for libraries
    // loaded later.
    module = dlopen(VITRINE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    entry = reinterpret_cast<LmEntryPoint>(dlsym(module, "HTML_VITRINE"));
    ASSERT_NE(nullptr, entry);
  }
  // The module stays loaded for the process, as the host keeps it: its proxy holds suites.
  void* module = nullptr;
  LmEntryPoint entry = nullptr;
};

TEST_F(LoadedModuleTest, ExportsOnlyTheEntryPoint) {
  // A C++ function is exported under its mangled name, so looking up the plain name alone would
  // prove little; the mangled forms are tried as well.
  for (const char* hidden : {"EntryMain", "_Z9EntryMainPKcS0_Pv", "_Z13LoadStyleListv"}) {
    EXPECT_EQ(nullptr, dlsym(module, hidden)) << hidden;
  }
}

TEST_F(LoadedModuleTest, AnswersAboutOtherRequestsAndARunWithoutStyles) {
  MessageBuilder message;
  EXPECT_EQ(0, message.CallAbout(entry));
  EXPECT_EQ(0, message.Call(entry, "KV Interface", "Do It"));
  testHost.SetStyleRoot(testHost.Temp().Path());
  EXPECT_EQ(0, message.CallDoIt(entry));
  // One error in total also shows that the About call and the unknown request before it reported
  // none.
  ASSERT_EQ(1u, driver.errors.size());
  EXPECT_EQ(kNoTemplateFolder, Utf8(driver.errors[0]));
}

}  // namespace
