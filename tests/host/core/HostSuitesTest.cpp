// The suite dispatcher, memory handles, host texts, playing events, the main window and the
// headless dialog suites.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "core/HeadlessDialogs.h"
#include "core/HostObjects.h"
#include "core/MessageCatalog.h"
#include "core/Suites.h"
#include "platform/Platform.h"
#include "registry/DescriptorRegistry.h"
#include "sdk/LmDialogSuites.h"
#include "support/MessageBuilder.h"
#include "support/ScopedCodePage.h"
#include "support/TestHost.h"

namespace {

using testing_support::HostTest;

// The parameter is a reference to an array of five chars, so the compiler accepts a literal of
// four characters plus its NUL and rejects other lengths. Shorter codes are padded by hand, as in
// "Opn ".
constexpr LmCode K(const char (&code)[5]) { return LmFourCC(code); }

// ---- Basic suite ---------------------------------------------------------------------------

class BasicSuiteTest : public HostTest {
 protected:
  // The base class is constructed first, so testHost is ready when this initializer asks it for
  // the table.
  const LmBasicSuite* basic = testHost.Host().BasicSuiteTable();
};

// Acquisitions are counted per name and version: two acquisitions hand out the same table and need
// two releases.
TEST_F(BasicSuiteTest, CountsAcquisitionsUntilReleased) {
  const void* first = nullptr;
  const void* second = nullptr;
  ASSERT_EQ(kLmNoError, basic->AcquireSuite(kLmDescriptorSuite, 2, &first));
  ASSERT_EQ(kLmNoError, basic->AcquireSuite(kLmDescriptorSuite, 2, &second));
  EXPECT_EQ(&host::DescriptorSuite(), first);
  EXPECT_EQ(2, testHost.Suites().Outstanding(kLmDescriptorSuite, 2));
  EXPECT_FALSE(testHost.NothingLeaked());
  EXPECT_EQ(kLmNoError, basic->ReleaseSuite(kLmDescriptorSuite, 2));
  EXPECT_EQ(kLmNoError, basic->ReleaseSuite(kLmDescriptorSuite, 2));
  EXPECT_EQ(0, testHost.Suites().Outstanding());
  // AcquireCount is a running total. It still says 2 after both releases, while Outstanding has
  // fallen back to 0.
  EXPECT_EQ(2, testHost.Suites().AcquireCount(kLmDescriptorSuite, 2));
  // One release too many is refused and counted, so a test sees the imbalance.
  EXPECT_EQ(kLmErrParam, basic->ReleaseSuite(kLmDescriptorSuite, 2));
  EXPECT_EQ(1, testHost.Suites().UnbalancedReleases());
  // Nothing is outstanding here, yet the surplus release alone makes NothingLeaked false. A leak
  // check in this fixture's destructor would therefore fail this test.
  EXPECT_FALSE(testHost.NothingLeaked());
}

TEST_F(BasicSuiteTest, MissingWithheldAndWrongVersionGiveSuiteMissing) {
  // The variable starts with its own address, so the null check after the refused call proves that
  // AcquireSuite cleared it.
  const void* table = &table;
  EXPECT_EQ(kLmErrSuiteMissing, basic->AcquireSuite("No Such Suite", 1, &table));
  EXPECT_EQ(nullptr, table);
  // The list suite is there in version 1, as the acquisition further down shows. A known name with
  // another version is refused just like an unknown name.
  EXPECT_EQ(kLmErrSuiteMissing, basic->AcquireSuite(kLmListSuite, 2, &table));

  // Withholding applies to one name and version, and passing false as the third argument gives the
  // suite back. This lets a test play a host that lacks a suite.
  testHost.Suites().Withhold(kLmListSuite, 1);
  EXPECT_EQ(kLmErrSuiteMissing, basic->AcquireSuite(kLmListSuite, 1, &table));
  testHost.Suites().Withhold(kLmListSuite, 1, false);
  EXPECT_EQ(kLmNoError, basic->AcquireSuite(kLmListSuite, 1, &table));
  EXPECT_EQ(kLmNoError, basic->ReleaseSuite(kLmListSuite, 1));
  // A null name is a bad parameter, which is a different answer from a suite that does not exist.
  EXPECT_EQ(kLmErrParam, basic->AcquireSuite(nullptr, 1, &table));
  EXPECT_EQ(1, basic->IsEqual("NUI Basic Suite", "NUI Basic Suite"));
  // The two names differ only in the case of the "b", so the comparison must respect case.
  EXPECT_EQ(0, basic->IsEqual("NUI Basic Suite", "NUI basic Suite"));
}

TEST_F(BasicSuiteTest, EveryTableTheModuleAsksForIsThereAndFull) {
  // The size is that of the suite's struct and decides how many slots are looked at. A row whose
  // size belongs to another struct would check too few slots or read past the table.
  struct Wanted {
    const char* name;
    int32_t version;
    size_t size;
  };
  const Wanted kWanted[] = {
      {kLmDescriptorSuite, 2, sizeof(LmDescriptorSuite)},
      {kLmListSuite, 1, sizeof(LmListSuite)},
      {kLmReferenceSuite, 2, sizeof(LmReferenceSuite)},
      {kLmActionControlSuite, 3, sizeof(LmActionControlSuite)},
      {kLmRegistrySuite, 1, sizeof(LmRegistrySuite)},
      {kLmHandleSuite, 1, sizeof(LmHandleSuite1)},
      {kLmHandleSuite, 2, sizeof(LmHandleSuite2)},
      {kLmGetFileListSuite, 4, sizeof(LmGetFileListSuite)},
      {kLmGetPathSuite, 1, sizeof(LmGetPathSuite)},
      {kLmUIHooksSuite, 1, sizeof(LmUIHooksSuite)},
      {kLmZStringSuite, 1, sizeof(LmZStringSuite)},
      {kLmColorSpaceSuite, 1, sizeof(LmColorSpaceSuite)},
      {kLmNuiBasicSuite, 5, sizeof(LmNuiBasicSuite)},
      {kLmNuiHostSuite, 2, sizeof(LmNuiHostSuite)},
  };
  for (const Wanted& w : kWanted) {
    const void* table = nullptr;
    // This must stop the test on failure, because the loop below reads through the table.
    ASSERT_EQ(kLmNoError, basic->AcquireSuite(w.name, w.version, &table)) << w.name;
    // Every slot is filled: a table is a row of function pointers.
    const auto* slots = static_cast<void* const*>(table);
    // Dividing the struct's size by the size of a pointer gives the slot count. That holds as long
    // as a suite struct contains nothing but function pointers; a field of another kind would be
    // misread as a slot.
    for (size_t i = 0; i < w.size / sizeof(void*); ++i) {
      EXPECT_NE(nullptr, slots[i]) << w.name << " " << w.version << " slot " << i;
    }
    // Giving the table back within the same round keeps the counts balanced for the leak check
    // after the loop.
    basic->ReleaseSuite(w.name, w.version);
  }
  EXPECT_TRUE(testHost.NothingLeaked());
}

// This is a plain TEST without the HostTest fixture, so no host is current. The suite tables can
// still be fetched and called, and must answer with an error instead of reaching for a host.
TEST(BasicSuiteWithoutHostTest, RefusesEverything) {
  ASSERT_EQ(nullptr, host::Host::Current());
  const void* table = &table;
  // Table() needs no host, but the kLmListSuite version 1 that a host does serve is missing here,
  // and the output is cleared as in any refused acquisition.
  EXPECT_EQ(kLmErrSuiteMissing, host::BasicSuite::Table()->AcquireSuite(kLmListSuite, 1, &table));
  EXPECT_EQ(nullptr, table);
  EXPECT_EQ(kLmErrNotHandled, host::ActionControlSuite().Play(nullptr, K("Opn "), nullptr, 2));
  LmDescriptor out = nullptr;
  EXPECT_EQ(kLmErrNotHandled, host::RegistrySuite().Get("key", &out));
}

// ---- Handles and host texts ----------------------------------------------------------------

class HandlesTest : public HostTest {
 protected:
  // A destructor body runs before the base class is torn down, so testHost can still be asked. It
  // makes each test of this fixture responsible for disposing of its handles and releasing its
  // texts.
  ~HandlesTest() override { EXPECT_TRUE(testHost.NothingLeaked()); }
  const LmHandleSuite1& h1 = host::HandleSuite1();
  const LmHandleSuite2& h2 = host::HandleSuite2();
  const LmZStringSuite& z = host::ZStringSuite();
};

// Follows one handle through lock, refused resize, unlock and resize, then turns to the edge
// cases: a negative size, an empty handle and a handle already disposed of.
TEST_F(HandlesTest, LockGivesTheContentAndResizingWaitsForUnlock) {
  LmHandle handle = h1.New(4);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(4, h1.GetSize(handle));
  char* address = nullptr;
  // 9 is neither locked nor unlocked, so the check for 0 shows that SetLock really wrote the
  // former state.
  LmBool oldLock = 9;
  h1.SetLock(handle, 1, &address, &oldLock);
  ASSERT_NE(nullptr, address);
  EXPECT_EQ(0, oldLock);
  EXPECT_EQ(0, std::memcmp(address, "\0\0\0\0", 4)) << "a new handle is zeroed";
  // Four bytes take in the NUL after "abc", which is where HandleText ends later.
  std::memcpy(address, "abc", 4);
  EXPECT_EQ(kLmErrParam, h1.SetSize(handle, 100)) << "a locked handle's address is in use";
  // Unlocking needs no address place, so null is passed. The former state comes back as 1 because
  // the handle was locked above.
  h1.SetLock(handle, 0, nullptr, &oldLock);
  EXPECT_EQ(1, oldLock);
  ASSERT_EQ(kLmNoError, h1.SetSize(handle, 8));
  EXPECT_EQ(8, h1.GetSize(handle));
  // Growing from 4 to 8 bytes keeps the content. The text ends at the NUL in the fourth byte, not
  // at the size of the handle.
  EXPECT_EQ("abc", host::HandleText(handle).value_or(""));
  h1.Dispose(handle);

  // A negative size yields a null handle, unlike size 0 below, which yields a real one.
  EXPECT_EQ(nullptr, h1.New(-1));
  // An empty handle still locks to an address: a null one reads as a failed lock.
  LmHandle empty = h2.New(0);
  // The variable still holds the address from the first lock, so it is cleared to make the
  // non-null check mean something.
  address = nullptr;
  h2.SetLock(empty, 1, &address, nullptr);
  EXPECT_NE(nullptr, address);
  // The handle is still locked at this point. Disposing of it works all the same, as the refusals
  // that follow show.
  h2.Dispose(empty);
  // Dead handles are refused without harm.
  address = reinterpret_cast<char*>(&address);
  // The address was set to something non-null just before, so the null afterwards comes from
  // SetLock itself.
  h2.SetLock(empty, 1, &address, nullptr);
  EXPECT_EQ(nullptr, address);
  // A dead handle reports 0, the same size a live empty handle has, so the size alone does not
  // tell the two apart.
  EXPECT_EQ(0, h2.GetSize(empty));
  h2.DisposeReceived(empty);
}

TEST_F(HandlesTest, HostTextsCountReferencesAndEndAtTheirNul) {
  LmZString text = nullptr;
  // The length 9 covers "pick", the inner NUL and "junk" (4 + 1 + 4), yet the text stops at the
  // NUL.
  ASSERT_EQ(kLmNoError, z.MakeFromText("pick\0junk", 9, &text));
  char buffer[16];
  ASSERT_EQ(kLmNoError, z.GetText(text, buffer, sizeof buffer));
  EXPECT_STREQ("pick", buffer);
  LmZString cut = nullptr;
  // Here the length is what ends the text: 3 of the 6 bytes are taken, with no NUL among them.
  ASSERT_EQ(kLmNoError, z.MakeFromText("colour", 3, &cut));
  z.GetText(cut, buffer, sizeof buffer);
  EXPECT_STREQ("col", buffer);
  // A buffer that is too small still counts as success: of its 2 bytes one goes to "c" and one to
  // the NUL.
  EXPECT_EQ(kLmNoError, z.GetText(cut, buffer, 2));
  EXPECT_STREQ("c", buffer);
  EXPECT_EQ(kLmNoError, z.Release(cut));

  // The text is born with one reference. AddRef makes it 2, the next release leaves 1 and the text
  // stays readable, and the one after that ends it, so a third release is refused.
  EXPECT_EQ(kLmNoError, z.AddRef(text));
  EXPECT_EQ(kLmNoError, z.Release(text));
  EXPECT_EQ(kLmNoError, z.GetText(text, buffer, sizeof buffer)) << "one reference is left";
  EXPECT_EQ(kLmNoError, z.Release(text));
  EXPECT_EQ(kLmErrParam, z.Release(text));
  EXPECT_EQ(kLmErrParam, z.GetText(text, buffer, sizeof buffer));
  EXPECT_EQ(kLmErrParam, z.MakeFromText(nullptr, 3, &text));
}

// ---- Playing events ------------------------------------------------------------------------

class ScriptedPlayer : public host::EventPlayer {
 public:
  // Notes the call before it throws or answers, so a test can check what arrived even when the
  // play fails.
  LmErr Play(LmCode event, const host::Descriptor* descriptor, int32_t dialogOption,
             std::optional<host::Descriptor>* result) override {
    events.push_back(event);
    // The descriptor is copied, so a test can compare it after the caller's handle has been freed.
    seen = descriptor ? std::optional<host::Descriptor>(*descriptor) : std::nullopt;
    option = dialogOption;
    askedForResult = result != nullptr;
    if (throwIt) throw std::runtime_error("engine exploded");
    // The answer is handed over whatever the code is. That lets a test combine a failing code with
    // an answer and see that the suite drops it.
    if (result && answer) *result = answer;
    return code;
  }
  std::vector<LmCode> events;
  std::optional<host::Descriptor> seen;
  // No call in these tests passes -1, so this value means that the player has not been asked yet.
  int32_t option = -1;
  bool askedForResult = false;
  std::optional<host::Descriptor> answer;
  LmErr code = kLmNoError;
  bool throwIt = false;
};

class ActionControlTest : public HostTest {
 protected:
  ~ActionControlTest() override { EXPECT_TRUE(testHost.NothingLeaked()); }
  const LmActionControlSuite& control = host::ActionControlSuite();
  // The host is given the address of this member, which is destroyed before the base class and its
  // testHost. Nothing may be played once the test body is over.
  ScriptedPlayer player;
};

// With no player set, Play reports the event as not handled and leaves the result null.
TEST_F(ActionControlTest, WithoutAPlayerNothingIsHandled) {
  LmDescriptor result = nullptr;
  EXPECT_EQ(kLmErrNotHandled, control.Play(&result, K("Opn "), nullptr, 2));
  EXPECT_EQ(nullptr, result);
}

// Goes through the three outcomes of a play: an answer that is wanted, an answer nobody asked for,
// and a failure.
TEST_F(ActionControlTest, PlayerGetsTheEventAndItsAnswerBecomesANewDescriptor) {
  testHost.Host().SetEventPlayer(&player);
  LmDescriptor desc = host::MakeDescriptorHandle(host::Descriptor().PutInteger(K("Dpth"), 8));
  player.answer = host::Descriptor().PutText(K("Ttl "), "a.jpg");

  LmDescriptor result = nullptr;
  ASSERT_EQ(kLmNoError, control.Play(&result, K("getd"), desc, 2));
  // Compares by value: the player saw the content behind the handle, not the handle itself.
  EXPECT_EQ(host::Descriptor().PutInteger(K("Dpth"), 8), player.seen);
  EXPECT_EQ(2, player.option);
  EXPECT_TRUE(player.askedForResult);
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(player.answer, *host::ToDescriptor(result));
  // The result is a descriptor of its own that belongs to the caller. Without this the fixture's
  // leak check would fail.
  host::FreeDescriptorHandle(result);

  // No result place: the player is told, and its answer goes nowhere.
  EXPECT_EQ(kLmNoError, control.Play(nullptr, K("FltI"), nullptr, 2));
  // A null result place reaches the player as a null pointer, so it can tell that no answer is
  // wanted.
  EXPECT_FALSE(player.askedForResult);
  EXPECT_FALSE(player.seen.has_value());

  // A failing play hands back no answer, even when the player made one.
  player.code = kLmErrNotImage;
  // The variable still holds the handle freed above, so it must be cleared before the next null
  // check.
  result = nullptr;
  EXPECT_EQ(kLmErrNotImage, control.Play(&result, K("Opn "), desc, 2));
  EXPECT_EQ(nullptr, result);
  host::FreeDescriptorHandle(desc);
}

TEST_F(ActionControlTest, ExceptionsAndDeadDescriptorsBecomeResults) {
  testHost.Host().SetEventPlayer(&player);
  player.throwIt = true;
  LmDescriptor result = nullptr;
  testing::internal::CaptureStderr();
  // An exception must not travel through the function table into the module. It turns into
  // kLmErrHostLink, and its text goes to the error stream so the cause is not lost.
  EXPECT_EQ(kLmErrHostLink, control.Play(&result, K("save"), nullptr, 2));
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, report.find("engine exploded")) << report;
  EXPECT_EQ(nullptr, result);
  player.throwIt = false;
  // Made and freed at once to get a handle value that was valid but no longer is.
  LmDescriptor dead = host::MakeDescriptorHandle();
  host::FreeDescriptorHandle(dead);
  EXPECT_EQ(kLmErrParam, control.Play(nullptr, K("save"), dead, 2));
  // The one event is the play that threw, since the player records before throwing. The second
  // call was refused before it got that far.
  EXPECT_EQ(1u, player.events.size()) << "a dead descriptor never reaches the player";
}

TEST_F(ActionControlTest, MainWindowIsTheHostsSetting) {
  // The address of any local will do as a window, because the test only checks that the same
  // pointer comes back.
  int window = 0;
  testHost.Host().SetMainWindow(&window);
  LmWindow got = nullptr;
  EXPECT_EQ(kLmNoError, host::UIHooksSuite().GetMainWindow(&got));
  EXPECT_EQ(&window, got);
  EXPECT_EQ(kLmErrParam, host::UIHooksSuite().GetMainWindow(nullptr));
}

// ---- Headless dialogs ----------------------------------------------------------------------

class HeadlessDialogsTest : public HostTest {
 protected:
  testing_support::ScopedCodePage codePage{936};
  HeadlessDialogsTest() {
    // String numbers are a list's base plus an index: 17019 is index 19 of list 17000, and 17029
    // is index 29.
    testHost.Resources().SetString(17019, "Quenta Lumora").SetString(17029, "拾取颜色");
  }
  const LmNuiBasicSuite& nui = host::HeadlessNuiBasicSuite();
  LmPluginRef self = testHost.Host().PluginRef();
};

TEST_F(HeadlessDialogsTest, IndexedStringsComeFromTheModulesResourcesInAnsi) {
  char buffer[256];
  ASSERT_EQ(kLmNoError, nui.GetIndexedString(self, 17000, 29, buffer, sizeof buffer));
  EXPECT_EQ(platform::Utf8ToAnsi("拾取颜色"), buffer);
  // Cut to the buffer at a character boundary.
  ASSERT_EQ(kLmNoError, nui.GetIndexedString(self, 17000, 29, buffer, 4));
  // In code page 936 each of these characters takes two bytes. Of the 4 bytes one is kept for the
  // NUL, and the 3 left hold one whole character; half of the second is not written.
  EXPECT_EQ(platform::Utf8ToAnsi("拾"), buffer);

  // A string the module lacks leaves the buffer alone.
  std::strcpy(buffer, "untouched");
  // 17000 + 99 = 17099 was not set in the fixture, so the lookup fails.
  EXPECT_EQ(kLmErrKeyMissing, nui.GetIndexedString(self, 17000, 99, buffer, sizeof buffer));
  EXPECT_STREQ("untouched", buffer);
  EXPECT_EQ(kLmErrParam, nui.GetIndexedString(nullptr, 17000, 19, buffer, sizeof buffer));
  // With size 0 there is not even room for the NUL, so this is a bad parameter and not a text cut
  // to nothing.
  EXPECT_EQ(kLmErrParam, nui.GetIndexedString(self, 17000, 19, buffer, 0));
  EXPECT_STREQ("untouched", buffer);
}

TEST_F(HeadlessDialogsTest, AlertsAndQuestionsGoToTheSink) {
  auto& alerts = testHost.Alerts();
  nui.ErrorAlert("bad");
  nui.MessageAlert("done");
  // Answers are used up in order. One is scripted, so the second question finds none left and gets
  // a no.
  alerts.yesNoAnswers = {true};
  EXPECT_EQ(1, nui.YesNoAlert("first?"));
  EXPECT_EQ(0, nui.YesNoAlert("second?")) << "without a scripted answer: no";
  EXPECT_EQ(std::vector<std::string>{"bad"}, alerts.errors);
  EXPECT_EQ(std::vector<std::string>{"done"}, alerts.messages);
  EXPECT_EQ((std::vector<std::string>{"first?", "second?"}), alerts.questions);

  host::HeadlessNuiHostSuite().SetHostName("Quenta Lumora");
  EXPECT_EQ("Quenta Lumora", testHost.Host().HostName());
}

// An alert left empty because its string has no place in the code page names the string; an
// empty alert for any other reason stays as the module sent it.
TEST_F(HeadlessDialogsTest, AnEmptyAlertAfterAStringTheCodePageCannotHoldNamesIt) {
  // Replaces the fixture's 936 for this test, so the Chinese string can no longer be converted
  // while the plain Latin one still can.
  testing_support::ScopedCodePage western{1252};
  const std::string named =
      "(the plug-in's message, its string 17029, cannot be shown in code page 1252; run with "
      "--code-page utf-8 to read it)";
  auto& alerts = testHost.Alerts();
  // Each row gives what is fetched, what the module then shows and what must arrive at the sink.
  // The order matters: the row without a fetch follows a refused one and proves that the refusal
  // was used up.
  const struct {
    int32_t fetched;  // the index in list 17000 fetched before the alert; 0: none
    const char* text;
    std::string shown;
  } kCases[] = {
      {29, "", named},     // 拾取颜色 has no place in 1252
      {0, "", ""},         // the refusal was for the alert before
      {29, "own", "own"},  // the module composed a text of its own
      {99, "", ""},        // no such string at all
      {19, "", ""},        // a string that was given
  };
  char buffer[256];
  for (const auto& c : kCases) {
    // The sink collects over all rows, so it is emptied to let the checks below expect exactly one
    // entry per kind.
    alerts.errors.clear();
    alerts.messages.clear();
    alerts.questions.clear();
    // The fetch is repeated for each of the three alert kinds, because one alert uses up the
    // remembered refusal.
    for (int which = 0; which < 3; ++which) {
      std::memset(buffer, 0, sizeof buffer);
      // The result is ignored on purpose: some rows are meant to fail, and the alert shows the
      // row's text, not the buffer.
      if (c.fetched != 0) nui.GetIndexedString(self, 17000, c.fetched, buffer, sizeof buffer);
      if (which == 0) nui.ErrorAlert(c.text);
      if (which == 1) nui.MessageAlert(c.text);
      if (which == 2) nui.YesNoAlert(c.text);
    }
    EXPECT_EQ(std::vector<std::string>{c.shown}, alerts.errors) << c.fetched;
    EXPECT_EQ(std::vector<std::string>{c.shown}, alerts.messages) << c.fetched;
    EXPECT_EQ(std::vector<std::string>{c.shown}, alerts.questions) << c.fetched;
  }
}

// With a catalog the module gets the translation of a string in place of its own and formats
// it itself; the alert that follows has the run's folders in place of the placeholders. A
// translation the code page cannot hold leaves the module's own string, and a string the
// catalog lacks is the module's.
TEST_F(HeadlessDialogsTest, ACatalogsTranslationReplacesTheModulesStringAndNamesTheFolder) {
  // These are indexes 16 and 22 of list 16000. The second is a format string, for the case where
  // the module fills in a number itself.
  testHost.Resources().SetString(16016, "没有要处理的图像文件。").SetString(16022, "值 %d");
  std::string error;
  // In the numbered entries the context is the string's number and msgid is the module's own text.
  // The entry with "{destination}" as its context supplies the words used when that placeholder
  // has no value.
  std::optional<host::MessageCatalog> catalog = host::MessageCatalog::Parse(
      "msgctxt \"16016\"\nmsgid \"没有要处理的图像文件。\"\nmsgstr \"No photos in {source}.\"\n"
      "msgctxt \"16022\"\nmsgid \"值 %d\"\nmsgstr \"Value %d in {destination}\"\n"
      "msgctxt \"{destination}\"\nmsgid \"d\"\nmsgstr \"the destination folder\"\n"
      "msgctxt \"17019\"\nmsgid \"Quenta Lumora\"\nmsgstr \"Quenta Lumora ✓\"\n",
      &error);
  ASSERT_TRUE(catalog) << error;
  testHost.Host().SetMessageCatalog(std::make_shared<const host::MessageCatalog>(*catalog));
  // The value ends in a separator, but the alert is expected to show the folder without it.
  testHost.Host().SetMessageValue("source", "/home/u/海边/");
  auto& alerts = testHost.Alerts();
  char buffer[256] = {};

  ASSERT_EQ(kLmNoError, nui.GetIndexedString(self, 16000, 16, buffer, sizeof buffer));
  // The placeholder is still in the text the module receives. It is filled in when the alert is
  // shown, not when the string is fetched.
  EXPECT_STREQ("No photos in {source}.", buffer);
  nui.ErrorAlert(buffer);
  ASSERT_EQ(kLmNoError, nui.GetIndexedString(self, 16000, 22, buffer, sizeof buffer));
  char formatted[256];
  // The translation serves as the format here, so it has to keep the original's %d. The braces
  // mean nothing to snprintf and pass through to the alert.
  std::snprintf(formatted, sizeof formatted, buffer, 0);
  nui.MessageAlert(formatted);
  // Only an alert after a translation is filled: a text the module made itself stays.
  nui.ErrorAlert("own {source}");
  EXPECT_EQ((std::vector<std::string>{platform::Utf8ToAnsi("No photos in /home/u/海边."),
                                      "own {source}"}),
            alerts.errors);
  // Only "source" was given a value, so {destination} falls back to the words from the catalog.
  EXPECT_EQ(std::vector<std::string>{"Value 0 in the destination folder"}, alerts.messages);

  ASSERT_EQ(kLmNoError, nui.GetIndexedString(self, 17000, 29, buffer, sizeof buffer));
  EXPECT_EQ(platform::Utf8ToAnsi("拾取颜色"), buffer);
  ASSERT_EQ(kLmNoError, nui.GetIndexedString(self, 17000, 19, buffer, sizeof buffer));
  EXPECT_STREQ("Quenta Lumora ✓", platform::AnsiToUtf8(buffer).c_str());
  {
    testing_support::ScopedCodePage western{1252};  // "✓" has no place in it
    ASSERT_EQ(kLmNoError, nui.GetIndexedString(self, 17000, 19, buffer, sizeof buffer));
    // The fallback is the module's whole own string, not the translation with the check mark
    // dropped.
    EXPECT_STREQ("Quenta Lumora", buffer);
  }
  testHost.Host().SetMessageCatalog(nullptr);
}

TEST_F(HeadlessDialogsTest, ChosenFolderMustFitTheBuffer) {
  auto& alerts = testHost.Alerts();
  char path[16] = "/old/";
  // The answers are taken in order: a folder that fits, a cancelled dialog, and a path of 25
  // bytes, too long for the 16-byte buffer.
  alerts.folderAnswers = {std::string("/new/"), std::nullopt,
                          std::string("/a/very/long/folder/name/")};
  EXPECT_EQ(1, nui.ChooseFolder("where?", 0, path, sizeof path));
  EXPECT_STREQ("/new/", path);
  // Cancelling returns 0 and leaves the earlier path in the buffer.
  EXPECT_EQ(0, nui.ChooseFolder("where?", 0, path, sizeof path));
  EXPECT_STREQ("/new/", path);
  // Never cut a path: a folder that does not fit is not chosen.
  testing::internal::CaptureStderr();
  // To the module this looks the same as a cancelled dialog, so the reason is told on the error
  // stream.
  EXPECT_EQ(0, nui.ChooseFolder("where?", 0, path, sizeof path));
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_STREQ("/new/", path);
  EXPECT_NE(std::string::npos, report.find("shorter path")) << report;
}

// The sink works without a host. It takes texts in the ANSI code page and prints them as UTF-8,
// which is why the searches below use plain literals.
TEST(StderrAlertSinkTest, AnswersNoUnlessToldAndCancelsFolders) {
  testing_support::ScopedCodePage chinese(936);
  host::StderrAlertSink sink;
  testing::internal::CaptureStderr();
  bool first = sink.AskYesNo(platform::Utf8ToAnsi("用默认?"));
  // Sets the answer for later questions. The first one, asked before this, got the default no.
  sink.SetYesNoAnswer(true);
  bool second = sink.AskYesNo("again?");
  std::optional<std::string> folder = sink.ChooseFolder("where?", "/x/");
  sink.ErrorAlert(platform::Utf8ToAnsi("出错"));
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_FALSE(folder.has_value());
  EXPECT_NE(std::string::npos, printed.find("用默认?")) << printed;
  EXPECT_NE(std::string::npos, printed.find("error: 出错")) << printed;
}

// ---- Messages ------------------------------------------------------------------------------

int32_t gCalls = 0;
// Stands in for a module's entry point. Its distinct results tell a test how far the call got: the
// suite's error, -2 for another caller or selector, -3 for no action parameters, otherwise the
// play info.
int32_t RecordingEntry(const char* caller, const char* selector, void* message) {
  ++gCalls;
  auto* m = static_cast<LmMessage*>(message);
  const void* table = nullptr;
  // Acquiring through the message's own table shows that the pointer in the message leads to a
  // working host.
  LmErr err = m->basic->AcquireSuite(kLmNuiBasicSuite, 5, &table);
  if (err != kLmNoError) return err;
  m->basic->ReleaseSuite(kLmNuiBasicSuite, 5);
  if (std::strcmp(caller, kLmCallerHost) != 0 || std::strcmp(selector, kLmSelectorDoIt) != 0) {
    return -2;
  }
  return m->actionParameters ? m->actionParameters->playInfo : -3;
}

TEST_F(HostTest, MessageBuilderHandsTheHostToTheEntryPoint) {
  // The counter is global and would otherwise carry over when the test is repeated in one process.
  gCalls = 0;
  testing_support::MessageBuilder message;
  EXPECT_EQ(testHost.Host().PluginRef(), message.Message()->self);
  // No parameters have been attached yet, so the entry point gets past its other checks and
  // returns -3.
  EXPECT_EQ(-3, message.CallDoIt(RecordingEntry));
  LmDescriptor desc = host::MakeDescriptorHandle();
  message.WithParameters(kLmDialogSilent, desc);
  EXPECT_EQ(kLmDialogSilent, message.CallDoIt(RecordingEntry));
  EXPECT_EQ(desc, message.Parameters()->descriptor);
  // An About call does not match the caller and selector compared in RecordingEntry, so it ends
  // with -2 although parameters are now attached.
  EXPECT_EQ(-2, message.CallAbout(RecordingEntry));
  EXPECT_EQ(3, gCalls);
  // The message builder does not take over the descriptor, so the test frees it before checking
  // for leaks.
  host::FreeDescriptorHandle(desc);
  EXPECT_TRUE(testHost.NothingLeaked());
}

}  // namespace
