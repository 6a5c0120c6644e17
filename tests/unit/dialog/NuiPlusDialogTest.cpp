// The dialog base class: the type check of the user data, the init result, and a derived class
// that keeps the dialog open by not passing a notification on.
#include <new>
#include <stdexcept>

#include "DialogFixture.h"
#include "dialog/NuiPlusDialog.h"
#include "hostlink/DialogManagerCalls.h"

namespace dialog_test {
namespace {

using host::ui::HeadlessDriver;

class ProbeDialog : public INUIPlusDialog {
 public:
  using INUIPlusDialog::INUIPlusDialog;
  int32_t OnInit() override {
    ++inits;
    if (throwsOnInit) throw std::runtime_error("init");
    return initResult;
  }
  void OnNotify(LmNuiNotifier notifier) override {
    ++notifications;
    if (notifyThrows > 0) {
      --notifyThrows;
      throw std::bad_alloc();
    }
    if (nui::GetId(nui::GetItem(notifier)) == 1 && okRefusals > 0) {
      --okRefusals;
      return;
    }
    INUIPlusDialog::OnNotify(notifier);
  }

  int inits = 0;
  int notifications = 0;
  int32_t initResult = 0;
  int okRefusals = 0;
  bool throwsOnInit = false;
  int notifyThrows = 0;
};

class PlainDialog : public INUIDialog {};

using NuiPlusDialogTest = DialogTest;

TEST_F(NuiPlusDialogTest, UserDataThatIsNoPlusDialogFailsInit) {
  PlainDialog plain;
  void* const userData[] = {nullptr, static_cast<INUIDialog*>(&plain)};
  for (void* data : userData) {
    int32_t result =
        nui::RunModal(HostLink().pluginRef, "", 100, 0, &INUIPlusDialog::InitCallback, data, 0);
    EXPECT_EQ(-1, result);
  }
  EXPECT_EQ(0, driver.openings) << "a dialog whose init failed is not shown";
}

TEST_F(NuiPlusDialogTest, InitResultIsHandedBack) {
  ProbeDialog probe(HostLink().pluginRef, 100, 0);
  probe.initResult = 7;
  EXPECT_EQ(7, probe.RunModal());
  EXPECT_EQ(1, probe.inits);
  EXPECT_EQ(0, driver.openings);
}

TEST_F(NuiPlusDialogTest, OkHeldBackKeepsTheDialogOpenUntilALaterOk) {
  ProbeDialog probe(HostLink().pluginRef, 100, 0);
  probe.okRefusals = 1;
  bool openAfterFirstOk = false;
  driver.WhenOpen([&](HeadlessDriver& user) {
    EXPECT_EQ(user.Open().userData, static_cast<void*>(static_cast<INUIDialog*>(&probe)));
    EXPECT_EQ(probe.Dialog(), &user.Open());
    user.Click(1);
    openAfterFirstOk = !user.Open().isClosed;
    user.Click(1);
  });
  EXPECT_EQ(1, probe.RunModal());
  EXPECT_TRUE(openAfterFirstOk);
  EXPECT_EQ(2, probe.notifications);
}

// Nothing may throw into the dialog manager: a failed init closes the dialog with the host-link
// failure, and a failed notification is dropped as if it had been held back.
TEST_F(NuiPlusDialogTest, ExceptionsStopAtTheCallbacks) {
  ProbeDialog failingInit(HostLink().pluginRef, 100, 0);
  failingInit.throwsOnInit = true;
  EXPECT_EQ(kLmErrHostLink, failingInit.RunModal());
  EXPECT_EQ(0, driver.openings);

  ProbeDialog failingNotify(HostLink().pluginRef, 100, 0);
  failingNotify.notifyThrows = 1;
  bool openAfterFirstOk = false;
  driver.WhenOpen([&](HeadlessDriver& user) {
    user.Click(1);
    openAfterFirstOk = !user.Open().isClosed;
    user.Click(1);
  });
  EXPECT_EQ(1, failingNotify.RunModal());
  EXPECT_TRUE(openAfterFirstOk);
}

TEST_F(NuiPlusDialogTest, MissingTemplateIsTheDialogManagersFailure) {
  ProbeDialog probe(HostLink().pluginRef, 4242, 0);
  EXPECT_EQ(-1, probe.RunModal());
  EXPECT_EQ(0, probe.inits);
  EXPECT_EQ(nullptr, probe.Dialog());
}

}  // namespace
}  // namespace dialog_test
