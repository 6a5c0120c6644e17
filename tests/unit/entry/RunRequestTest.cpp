// The run request as a host makes it: the silent or dialog decision, the last used settings in
// the registry, and the descriptor handed back with the action.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/HostObjects.h"
#include "core/Value.h"
#include "entry/EntryPoint.h"
#include "hostlink/LumoraProxy.h"
#include "platform/Platform.h"
#include "sdk/LmActionSuites.h"
#include "support/PluginFixture.h"
#include "support/RecordingEventPlayer.h"

namespace {

namespace fs = std::filesystem;
using host::Descriptor;
using testing_support::MessageBuilder;

// The array reference takes a literal of exactly four characters plus the terminator, so a key of
// the wrong length does not compile.
constexpr LmCode K(const char (&key)[5]) { return LmFourCC(key); }

class RunRequestTest : public ::testing::Test, protected testing_support::PluginHost {
 protected:
  void SetUp() override {
    // The check sits in SetUp because gtest allows a fatal assertion here but not in a
    // constructor, and a failure here skips the test body.
    ASSERT_TRUE(resourceError.empty()) << resourceError;
    testHost.SetStyleRoot(VITRINE_STYLES_DIR);
    testHost.Host().SetEventPlayer(&player);
    source = testHost.Temp().Path() / "photos";
    destination = testHost.Temp().Path() / "gallery";
    fs::create_directories(source);
    fs::create_directories(destination);
    // The files hold plain text, not pixels. They only need to exist, since the recording player
    // answers for the host's image work.
    for (const char* name : {"a.jpg", "b.jpg"}) std::ofstream(source / name) << "photo";
  }
  ~RunRequestTest() override {
    // The host must let go of the player before this object's members are destroyed. The host
    // itself sits in a base class and outlives them.
    testHost.Host().SetEventPlayer(nullptr);
    ProxyOwner().reset();
  }

  // The trailing slash is part of the value, so cutting this prefix from a saved path leaves a
  // relative one such as "images/a.jpg".
  static std::string Folder(const fs::path& p) { return platform::Utf8ToAnsi(p.string() + "/"); }

  // An action's parameters as the host recorded them.
  Descriptor Action(const std::string& siteName) {
    // The action holds no "NmCl" value, which lets the dialog test use that key as a mark of where
    // a setting came from.
    Descriptor d;
    d.PutText(K("Stnm"), platform::Utf8ToAnsi(siteName))
        .PutText(K("Ptgf"), "")
        .PutText(K("Date"), "")
        .PutPath(K("InpD"), Folder(source))
        .PutBoolean(K("InSd"), false)
        .PutPath(K("OutD"), Folder(destination))
        .PutBoolean(K("RsIm"), true)
        .PutInteger(K("ImDm"), 200)
        .PutInteger(K("QEdt"), 5)
        .PutBoolean(K("IndN"), true)
        .PutEnumerated(K("ThSz"), K("ThSz"), K("ThMd"));
    return d;
  }

  // The registry's last used settings, or none.
  std::optional<Descriptor> LastUsed() {
    const auto* registry = static_cast<const LmRegistrySuite*>(Acquire(kLmRegistrySuite, 1));
    LmDescriptor d = nullptr;
    std::optional<Descriptor> copy;
    // A result without an error is not enough, as the handle may still be null. The descriptor is
    // copied by value before its handle is freed, so the caller gets an object of its own.
    if (registry->Get(kPluginUniqueId, &d) == kLmNoError && d != nullptr) {
      copy = *host::ToDescriptor(d);
      host::FreeDescriptorHandle(d);
    }
    // Balances the Acquire above, also when nothing was stored.
    testHost.Suites().Release(kLmRegistrySuite, 1);
    return copy;
  }
  // Drops the result code; the pointer stays null unless the host fills it in.
  const void* Acquire(const char* name, int32_t version) {
    const void* suite = nullptr;
    testHost.Suites().Acquire(name, version, &suite);
    return suite;
  }

  // Plays the action with playInfo; gives the result, and the descriptor handed back in *out.
  int32_t Play(int32_t playInfo, const Descriptor& action, std::optional<Descriptor>* out) {
    LmDescriptor handle = host::MakeDescriptorHandle(action);
    MessageBuilder message;
    message.WithParameters(playInfo, handle);
    const int32_t result = message.CallDoIt(&EntryMain);
    // Reads the handle from the message again, because the call may have put another descriptor
    // there. That one is freed below even when the caller passes a null out.
    LmDescriptor back = message.Parameters()->descriptor;
    if (out != nullptr) *out = *host::ToDescriptor(back);
    host::FreeDescriptorHandle(back);
    return result;
  }

  testing_support::RecordingEventPlayer player;
  fs::path source, destination;
};

TEST_F(RunRequestTest, SilentPlayBuildsWithoutTheDialogOrTheRegistry) {
  std::optional<Descriptor> back;
  ASSERT_EQ(0, Play(kLmDialogSilent, Action("Played"), &back));
  EXPECT_TRUE(fs::exists(destination / "index.htm"));
  std::vector<std::string> saved;
  for (const std::string& path : player.SavedPaths()) {
    saved.push_back(path.substr(Folder(destination).size()));
  }
  std::sort(saved.begin(), saved.end());
  // The shipped style asks for the copies at twice and three times the size.
  EXPECT_EQ((std::vector<std::string>{"images-2x/a.jpg", "images-2x/b.jpg", "images/a.jpg",
                                      "images/b.jpg", "thumbnails-2x/a.jpg", "thumbnails-2x/b.jpg",
                                      "thumbnails-3x/a.jpg", "thumbnails-3x/b.jpg",
                                      "thumbnails/a.jpg", "thumbnails/b.jpg"}),
            saved)
      << "an image, a thumbnail and their copies per photo, each saved once";
  EXPECT_FALSE(LastUsed()) << "a silent run neither reads nor writes the registry";
  ASSERT_TRUE(back);
  EXPECT_EQ(platform::Utf8ToAnsi("Played"), back->GetText(K("Stnm")).value_or(""));
  EXPECT_EQ(200, back->GetInteger(K("ImDm")).value_or(0)) << "the run's settings go back";
  EXPECT_EQ(0, driver.LeftOpen());
}

TEST_F(RunRequestTest, DialogPlayTakesTheRegistryOverTheActionAndStoresAfterOk) {
  // A first run through the dialog leaves its settings in the registry.
  Descriptor first = Action("From the registry");
  // Marks the first run. The second action carries no such value, so a 2 found after it can only
  // have come from the registry.
  first.PutInteger(K("NmCl"), 2);
  // The answer is set up before Play, because the dialog opens and closes inside that call. Item 1
  // is OK and item 2 is Cancel.
  driver.WhenOpen([](host::ui::HeadlessDriver& user) { user.Click(1); });
  ASSERT_EQ(0, Play(kLmDialogDisplay, first, nullptr));
  ASSERT_TRUE(LastUsed());

  // The same kind of action with other values: the registry's fields win in the dialog.
  std::string shownSiteName;
  driver.WhenOpen([&](host::ui::HeadlessDriver& user) {
    // The text is read before the click, while the dialog is still open.
    shownSiteName = user.Text(202);
    user.Click(1);
  });
  std::optional<Descriptor> back;
  ASSERT_EQ(0, Play(kLmDialogDisplay, Action("From the action"), &back));
  EXPECT_EQ(platform::Utf8ToAnsi("From the registry"), shownSiteName);
  EXPECT_EQ(2, LastUsed()->GetInteger(K("NmCl")).value_or(0));
  EXPECT_EQ(2, back->GetInteger(K("NmCl")).value_or(0));
}

// The dialog has no albums control: an action's albums go back with it, but stay out of the
// last used settings, which would carry them into the next dialog run's action.
TEST_F(RunRequestTest, DialogPlayHandsTheAlbumsBackButDoesNotKeepThem) {
  Descriptor albums = Action("Albums");
  albums.PutBoolean(K("Albs"), true);
  driver.WhenOpen([](host::ui::HeadlessDriver& user) { user.Click(1); });
  std::optional<Descriptor> back;
  ASSERT_EQ(0, Play(kLmDialogDisplay, albums, &back));
  EXPECT_EQ(std::optional<bool>(true), back->GetBoolean(K("Albs")));
  ASSERT_TRUE(LastUsed());
  EXPECT_FALSE(LastUsed()->Has(K("Albs")));

  driver.WhenOpen([](host::ui::HeadlessDriver& user) { user.Click(1); });
  ASSERT_EQ(0, Play(kLmDialogDisplay, Action("Plain"), &back));
  EXPECT_FALSE(back->Has(K("Albs")));
}

TEST_F(RunRequestTest, ActionWhoseSourceIsGoneShowsTheDialog) {
  Descriptor action = Action("Gone");
  // The action is built first and still names the folder that is now removed. The run is asked for
  // as silent, so the dialog appears only because the source cannot be used.
  fs::remove_all(source);
  bool shown = false;
  driver.WhenOpen([&](host::ui::HeadlessDriver& user) {
    shown = true;
    user.Click(2);
  });
  std::optional<Descriptor> back;
  EXPECT_EQ(kLmErrUserCanceled, Play(kLmDialogSilent, action, &back));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(LastUsed()) << "Cancel stores nothing";
  // After Cancel the descriptor handed back still has the site name that was sent in.
  EXPECT_EQ(platform::Utf8ToAnsi("Gone"), back->GetText(K("Stnm")).value_or(""))
      << "the action keeps its descriptor";
  EXPECT_FALSE(fs::exists(destination / "index.htm"));
}

TEST_F(RunRequestTest, RunWithoutParametersAlwaysShowsTheDialog) {
  bool shown = false;
  driver.WhenOpen([&](host::ui::HeadlessDriver& user) {
    shown = true;
    user.Click(2);
  });
  // WithParameters is not called, so the entry point gets neither play information nor a
  // descriptor.
  MessageBuilder message;
  EXPECT_EQ(kLmErrUserCanceled, message.CallDoIt(&EntryMain));
  EXPECT_TRUE(shown);
  // Default counts are all zero, so a single object left alive by the cancelled run fails the
  // test.
  EXPECT_EQ(host::LiveObjects{}, testHost.LiveObjects());
}

}  // namespace
