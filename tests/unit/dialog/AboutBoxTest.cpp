// The About box: the module's About request through the dialog support library, shown by the
// host's dialog manager (printed, as without a display), and nothing without the host's hook.
#include <dlfcn.h>

#include <sstream>
#include <string>

#include "DialogFixture.h"
#include "sdk/LmExpressDialogs.h"
#include "support/MessageBuilder.h"
#include "ui/SupportBridge.h"

namespace dialog_test {
namespace {

// Loads the built module as a shared library and calls it through its entry point, while the
// headless driver writes what a dialog shows into printed.
class AboutBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    module = dlopen(VITRINE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    // If this fails, the test body is skipped but TearDown still runs, which is why it checks
    // module for null.
    ASSERT_NE(nullptr, module) << dlerror();
    entry = reinterpret_cast<LmEntryPoint>(dlsym(module, "HTML_VITRINE"));
    ASSERT_NE(nullptr, entry);
    driver.SetOutput(&printed);
  }
  void TearDown() override {
    // The entry pointer is dead from here on, as it points into the library.
    if (module != nullptr) dlclose(module);
  }

  void* module = nullptr;
  LmEntryPoint entry = nullptr;
  std::ostringstream printed;
};

const char kAboutTexts[] = "Vitrine\n版本 6.0\n生成一个缩览图HTML页面，从\n目录中的图像。\n";

TEST_F(AboutBoxTest, AboutRequestShowsTheBoxAndGivesZero) {
  // The bridge is the hook. It must exist before the request and stay until the call is over.
  host::ui::SupportBridge bridge(manager);
  testing_support::MessageBuilder message;
  EXPECT_EQ(0, message.CallAbout(entry));
  EXPECT_EQ(kAboutTexts, printed.str());
  EXPECT_EQ(1, driver.openings);
}

TEST_F(AboutBoxTest, WithoutTheHostsHookThereIsNoBox) {
  testing_support::MessageBuilder message;
  // The request still succeeds without a bridge; only the box is missing.
  EXPECT_EQ(0, message.CallAbout(entry));
  EXPECT_EQ("", printed.str());
  EXPECT_EQ(0, driver.openings);
}

TEST_F(AboutBoxTest, LibraryRunsOnlyTheTemplatesItHandedOut) {
  host::ui::SupportBridge bridge(manager);
  InitializePIExpressDialogs(testHost.Host().BasicSuiteTable());
  LmModuleInstance instance = reinterpret_cast<LmModuleInstance>(entry);
  const void* about = PIDMWinExpressDialog(instance, 16000);
  ASSERT_NE(nullptr, about);
  // Repeated calls must give the same pointer, since RunTemplateDialog recognises a template by
  // it.
  EXPECT_EQ(about, PIDMWinExpressDialog(instance, 16000)) << "one template per resource";
  EXPECT_EQ(nullptr, PIDMWinExpressDialog(instance, 4242));
  int notATemplate = 0;
  // A pointer the library did not hand out gives -1 and prints nothing: the output compared below
  // holds one box, that of the next call.
  EXPECT_EQ(-1, RunTemplateDialog(instance, &notATemplate, nullptr, AboutDlgProc, 0));
  EXPECT_EQ(0, RunTemplateDialog(instance, about, nullptr, AboutDlgProc, 0));
  EXPECT_EQ(kAboutTexts, printed.str());
  DeinitializePIExpressDialogs();
  EXPECT_EQ(-1, RunTemplateDialog(instance, about, nullptr, AboutDlgProc, 0))
      << "templates end with the library's shutdown";
}

}  // namespace
}  // namespace dialog_test
