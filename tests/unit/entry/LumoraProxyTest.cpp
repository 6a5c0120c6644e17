/*
 * Checks how the single proxy to the host's suites is made, used and torn down, and how its
 * failures are reported. Tests make a CLumoraProxy through the static Make, keep it in ProxyOwner,
 * turn a thrown CFubar into a plain value with Catch, and compare suite counts taken before and
 * after. The owner and the registered suites outlive a single step, so the fixture empties the
 * owner on both sides of a test and registers the real tables again. Suites are acquired while a
 * proxy is being made, so a test that swaps a suite drops the proxy first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Suites.h"
#include "hostlink/LumoraProxy.h"
#include "support/BuildFixture.h"

namespace {

// Owns copies of the texts, so it outlives the exception. The defaults describe a body that
// returned normally. A real failure can also carry code 0, as a second Make does, so thrown is the
// field to test.
struct Thrown {
  std::string function;
  std::string message;
  int32_t code = 0;
  bool thrown = false;
};

Thrown Catch(const std::function<void()>& body) {
  try {
    body();
  } catch (const CFubar& failure) {
    return {failure.Function(), failure.Message(), failure.Code(), true};
  }
  return {};
}

class LumoraProxyTest : public testing_support::PluginSuitesTest {
 protected:
  LumoraProxyTest() { ProxyOwner().reset(); }
  ~LumoraProxyTest() override {
    // The proxy has to go first: its destruction releases the suites it holds, and only then are
    // the real tables registered over a test's replacements.
    ProxyOwner().reset();
    testHost.Suites().Register(kLmDescriptorSuite, 2, &host::DescriptorSuite());
    testHost.Suites().Register(kLmReferenceSuite, 2, &host::ReferenceSuite());
  }

  // Make runs before reset does, so with a proxy still in the owner this throws and leaves the old
  // one in place. Empty the owner before calling it again.
  void Make() { ProxyOwner().reset(CLumoraProxy::Make(testHost.Host().BasicSuiteTable())); }
  int Held(const char* name, int version) { return testHost.Suites().Outstanding(name, version); }
};

TEST_F(LumoraProxyTest, OnlyOneProxyAtATime) {
  Make();
  const Thrown second = Catch([&] { CLumoraProxy::Make(testHost.Host().BasicSuiteTable()); });
  EXPECT_TRUE(second.thrown);
  EXPECT_EQ("CLumoraProxy::Make", second.function);
  EXPECT_EQ("Only one CLumoraProxy allowed", second.message);
  EXPECT_EQ(0, second.code);

  ProxyOwner().reset();
  EXPECT_FALSE(CLumoraProxy::Exists());
  EXPECT_FALSE(Catch([&] { Make(); }).thrown) << "a new proxy after the old one went";
  EXPECT_TRUE(CLumoraProxy::Exists());
}

TEST_F(LumoraProxyTest, MakeWithoutABasicSuiteThrows) {
  const Thrown none = Catch([] { CLumoraProxy::Make(nullptr); });
  EXPECT_EQ("CLumoraProxy::Make", none.function);
  EXPECT_EQ("No basic suite", none.message);
  // A failed Make must leave no proxy behind, or the next Make would be refused as a second one.
  EXPECT_FALSE(CLumoraProxy::Exists());
}

TEST_F(LumoraProxyTest, AccessorsThrowWhenNoProxyExists) {
  const struct {
    const char* function;
    std::function<void()> call;
  } accessors[] = {
      {"CLumoraProxy::Descriptors", [] { CLumoraProxy::Descriptors(); }},
      {"CLumoraProxy::References", [] { CLumoraProxy::References(); }},
      {"CLumoraProxy::Controls", [] { CLumoraProxy::Controls(); }},
  };
  // The first round has had no proxy at all; the second has had one destroyed, which would catch a
  // pointer left behind by the destructor.
  for (bool afterOneWent : {false, true}) {
    if (afterOneWent) {
      Make();
      EXPECT_NE(nullptr, CLumoraProxy::Descriptors());
      ProxyOwner().reset();
    }
    for (const auto& accessor : accessors) {
      const Thrown thrown = Catch(accessor.call);
      EXPECT_TRUE(thrown.thrown) << accessor.function;
      EXPECT_EQ(accessor.function, thrown.function);
      EXPECT_EQ("=Null", thrown.message) << accessor.function;
    }
  }
}

TEST_F(LumoraProxyTest, AcquiresTheFourActionSuitesAndReleasesThemWhenItGoes) {
  const std::pair<const char*, int> suites[] = {{kLmDescriptorSuite, 2},
                                                {kLmListSuite, 1},
                                                {kLmReferenceSuite, 2},
                                                {kLmActionControlSuite, 3}};
  int before[4];
  // Others may hold these suites too, so each count is compared with its starting value: up by
  // exactly one, then back.
  for (int i = 0; i < 4; ++i) before[i] = Held(suites[i].first, suites[i].second);
  Make();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i] + 1, Held(suites[i].first, suites[i].second));
  EXPECT_EQ(&host::DescriptorSuite(), CLumoraProxy::Descriptors());
  EXPECT_EQ(&host::ReferenceSuite(), CLumoraProxy::References());
  EXPECT_EQ(&host::ActionControlSuite(), CLumoraProxy::Controls());
  ProxyOwner().reset();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i], Held(suites[i].first, suites[i].second));
}

TEST_F(LumoraProxyTest, AMissingSuiteFailsMakeAndStopsTheAcquiring) {
  host::BasicSuite& basic = testHost.Suites();
  basic.ResetCounts();
  // The list suite is asked for second, so the failure falls after one successful acquire and
  // before two that must not happen.
  basic.Withhold(kLmListSuite, 1);
  const int descriptorsHeld = Held(kLmDescriptorSuite, 2);
  const Thrown thrown = Catch([&] { Make(); });
  EXPECT_EQ("CLumoraProxy::AcquireSuites", thrown.function);
  EXPECT_EQ("Lumora is missing necesary fSuites", thrown.message);
  EXPECT_EQ(kLmErrSuiteMissing, thrown.code);
  EXPECT_FALSE(CLumoraProxy::Exists());
  EXPECT_EQ(0, basic.AcquireCount(kLmReferenceSuite, 2)) << "later suites are not asked for";
  EXPECT_EQ(0, basic.AcquireCount(kLmActionControlSuite, 3));
  EXPECT_EQ(descriptorsHeld, Held(kLmDescriptorSuite, 2)) << "what was acquired is released";

  basic.Withhold(kLmListSuite, 1, false);
  EXPECT_FALSE(Catch([&] { Make(); }).thrown) << "a later Make tries again";
}

// A host whose basic suite reports success for the list suite but gives no table.
int gEmptyReleases = 0;
LmErr AcquireWithEmptyListSuite(const char* name, int32_t version, const void** suite) {
  if (std::string(name) == kLmListSuite) {
    *suite = nullptr;
    return kLmNoError;
  }
  return host::BasicSuite::Table()->AcquireSuite(name, version, suite);
}
// List releases stay away from the real table, which never saw the matching acquire.
LmErr ReleaseCounting(const char* name, int32_t version) {
  if (std::string(name) == kLmListSuite) {
    ++gEmptyReleases;
    return kLmNoError;
  }
  return host::BasicSuite::Table()->ReleaseSuite(name, version);
}

TEST_F(LumoraProxyTest, ASuccessWithoutASuiteCountsAsAMissingSuite) {
  static const LmBasicSuite kBasic = {&AcquireWithEmptyListSuite, &ReleaseCounting, nullptr};
  gEmptyReleases = 0;
  const int descriptorsHeld = Held(kLmDescriptorSuite, 2);
  const Thrown thrown = Catch([] { CLumoraProxy::Make(&kBasic); });
  EXPECT_EQ("CLumoraProxy::AcquireSuites", thrown.function);
  EXPECT_EQ(kLmErrSuiteMissing, thrown.code);
  EXPECT_FALSE(CLumoraProxy::Exists());
  EXPECT_EQ(1, gEmptyReleases) << "what the host counted as acquired is given back";
  EXPECT_EQ(descriptorsHeld, Held(kLmDescriptorSuite, 2));
}

LmErr RefuseDescriptor(LmDescriptor*) { return kLmErrOutOfMemory; }
LmErr RefuseReference(LmReference*) { return -25; }

TEST_F(LumoraProxyTest, WrappersOwnOneHandleAndReportAFailedMake) {
  Make();
  // Taken after Make, so that only the two wrappers can change the count.
  const host::LiveObjects before = host::CountLiveObjects();
  {
    CDescriptorProxy descriptor;
    CReferenceProxy reference;
    EXPECT_NE(nullptr, host::ToDescriptor(descriptor.Get()));
    EXPECT_NE(nullptr, host::ToReference(reference.Get()));
  }
  EXPECT_EQ(before, host::CountLiveObjects()) << "both handles are freed";

  // A copy of the real table with one function replaced. It is static because the host is given
  // its address and the fixture's destructor runs after the locals of the test are gone.
  static LmDescriptorSuite descriptors = host::DescriptorSuite();
  descriptors.Make = &RefuseDescriptor;
  static LmReferenceSuite references = host::ReferenceSuite();
  references.Make = &RefuseReference;
  ProxyOwner().reset();
  testHost.Suites().Register(kLmDescriptorSuite, 2, &descriptors);
  testHost.Suites().Register(kLmReferenceSuite, 2, &references);
  Make();
  const Thrown descriptor = Catch([] { CDescriptorProxy made; });
  EXPECT_EQ("CDescriptorProxy::MakeDescriptor", descriptor.function);
  EXPECT_EQ("Failed making the descriptor", descriptor.message);
  EXPECT_EQ(kLmErrOutOfMemory, descriptor.code);
  const Thrown reference = Catch([] { CReferenceProxy made; });
  EXPECT_EQ("MakeReference", reference.function);
  EXPECT_EQ("Failed making the Reference", reference.message);
  EXPECT_EQ(-25, reference.code);
}

TEST_F(LumoraProxyTest, ACopiedFailureKeepsItsOwnTexts) {
  auto original = std::make_unique<CFubar>("CLumoraProxy::Make", "No basic suite", -7);
  const CFubar copy(*original);
  // Destroying the original first means that texts borrowed from it would now be read from freed
  // memory.
  original.reset();
  EXPECT_STREQ("CLumoraProxy::Make", copy.Function());
  EXPECT_STREQ("No basic suite", copy.Message());
  EXPECT_EQ(-7, copy.Code());
}

}  // namespace
