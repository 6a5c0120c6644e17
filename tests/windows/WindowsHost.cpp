// The Windows test host: a console program that runs the Windows module as the host does on
// Linux, for the windows tests under Wine. It loads the DLL with LoadLibrary (its property list
// read from the PE resource directory), offers the host core's suites with the dialog manager
// driven headless (a silent build shows no dialog) and plays the image events on the stb engine.
//
//   windows_host MODULE STYLES CONFIG ACTION SOURCE DESTINATION
//
// plays the recorded ACTION (a file of the vitrine command's --record) silently with its source
// and destination folders replaced by SOURCE and DESTINATION, keeping settings in CONFIG. Prints
// the addresses the module asked to open; exits 0 when the module succeeded without an error
// alert, 1 otherwise, 2 for a bad command line.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Utf8Path.h"
#include "core/AnsiText.h"
#include "core/HeadlessDialogs.h"
#include "core/Host.h"
#include "core/HostObjects.h"
#include "core/Suites.h"
#include "files/FileListSuite.h"
#include "image/stb/StbImageEngine.h"
#include "module/Module.h"
#include "module/ModuleResourceSource.h"
#include "platform/Platform.h"
#include "registry/DescriptorRegistry.h"
#include "sdk/LmCodes.h"
#include "sdk/LmMessage.h"
#include "session/ActionFile.h"
#include "ui/DialogManager.h"
#include "ui/HeadlessDriver.h"

namespace {

// Alerts on standard error, counted, since an error alert means a failed build.
class CountingAlerts : public host::StderrAlertSink {
 public:
  void ErrorAlert(const std::string& ansiText) override {
    ++errors_;
    StderrAlertSink::ErrorAlert(ansiText);
  }
  int errors() const { return errors_; }

 private:
  int errors_ = 0;
};

int Fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "windows_host: %s\n", message.c_str());
  return status;
}

// A path named on the command line, in the module's ANSI code page.
std::optional<std::string> AnsiPath(const wchar_t* argument) {
  return host::NativeToAnsi(std::filesystem::path(argument));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 7) {
    return Fail("usage: windows_host MODULE STYLES CONFIG ACTION SOURCE DESTINATION", 2);
  }
  const std::string modulePath = host::PathUtf8(std::filesystem::path(argv[1]));
  const std::optional<std::string> styleRoot = AnsiPath(argv[2]);
  // The folders reach the module as given, closed with a separator or not, as a script gives
  // them.
  const std::optional<std::string> source = AnsiPath(argv[5]);
  const std::optional<std::string> destination = AnsiPath(argv[6]);
  if (!styleRoot || !source || !destination) {
    return Fail("a folder has characters that the ANSI code page " +
                    std::to_string(platform::AnsiCodePage()) + " cannot hold",
                2);
  }

  const host::Module* module = nullptr;
  host::ModuleStatus loaded = host::Module::Load(modulePath, &module);
  if (!loaded.IsOk()) return Fail("could not load the plug-in module: " + loaded.Message());

  app::Action action;
  if (host::Status read = app::ReadActionFile(std::filesystem::path(argv[4]), &action);
      !read.IsOk()) {
    return Fail(read.Message(), 2);
  }
  action.descriptor.PutPath(kLmKeySourceFolder, *source);
  action.descriptor.PutPath(kLmKeyDestinationFolder, *destination);

  host::Host host;
  host.MakeCurrent();
  host.Settings().styleRoot = host::WithTrailingSeparator(*styleRoot);
  host.Settings().configFolder = std::filesystem::path(argv[3]);
  host::BasicSuite& suites = host.Suites();
  host::RegisterCoreSuites(suites);
  host::RegisterHeadlessDialogSuites(suites);
  host::RegisterFileSuites(suites);
  host::InstallRegistry(host);
  host.SetBrowserOpener([](const std::string&) { return LmErr(kLmNoError); });
  CountingAlerts alerts;
  host.SetAlertSink(&alerts);
  // The dialog manager without a window: a silent run shows no dialog, and the alerts stay with
  // the counting sink.
  host::ui::DialogManager dialogs(host);
  dialogs.Install();
  host::ui::HeadlessDriver driver(dialogs, host::ui::HeadlessDriver::kKeepHostSeams);
  host::image::StbImageEngine engine;
  std::vector<std::string> failures;
  engine.SetProgressCallback([&](const host::image::EngineReport& report) {
    if (!report.message.empty()) failures.push_back(report.message);
  });
  host.SetEventPlayer(&engine);
  host::ModuleResourceSource resources(module->resources());
  host.Plugin().name = "Vitrine";
  host.Plugin().modulePath = module->path();
  host.Plugin().resources = &resources;

  LmActionParameters parameters{};
  parameters.playInfo = action.playOption;
  parameters.descriptor = host::MakeDescriptorHandle(action.descriptor);
  LmMessage message{};
  message.self = host.PluginRef();
  message.basic = host.BasicSuiteTable();
  message.actionParameters = &parameters;
  const int32_t result = module->Call(kLmCallerHost, kLmSelectorDoIt, &message);
  host::FreeDescriptorHandle(parameters.descriptor);

  for (const std::string& address : host.OpenedAddresses()) {
    std::printf("%s\n", platform::AnsiToUtf8(address).c_str());
  }
  for (const std::string& failure : failures) {
    std::fprintf(stderr, "skipped: %s\n", failure.c_str());
  }
  std::fprintf(stderr, "windows_host: result %d, %d opened, %d saved, %d error alerts\n",
               int(result), engine.Counts().opened, engine.Counts().saved, alerts.errors());
  return result == kLmNoError && alerts.errors() == 0 ? 0 : 1;
}
