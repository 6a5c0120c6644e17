#include "session/HostSession.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/AnsiText.h"
#include "core/HeadlessDialogs.h"
#include "core/HostObjects.h"
#include "core/MessageCatalog.h"
#include "core/Suites.h"
#include "core/UserReport.h"
#include "files/FileList.h"
#include "files/FileListSuite.h"
#include "image/ImageEngine.h"
#include "module/Module.h"
#include "module/ModuleResourceSource.h"
#include "platform/AtomicWriter.h"
#include "platform/HeldFolders.h"
#include "platform/Platform.h"
#include "registry/DescriptorRegistry.h"
#include "sdk/LmCodes.h"
#include "sdk/LmMessage.h"
#include "session/Interrupt.h"
#include "ui/DialogHost.h"

extern char** environ;

namespace app {
namespace fs = std::filesystem;
namespace {

// The name of the simple style, the module's choice when a run names none.
constexpr int32_t kSimpleStyleString = 17031;

// Why xdg-open gave up, by its exit status.
std::string OpenerFailure(int status) {
  switch (status) {
    case 3:
      return "it found no program to open it with";
    case 4:
      return "the program it chose failed";
    default:
      return "it ended with status " + std::to_string(status);
  }
}

// Hands an address to the desktop's opener. xdg-open passes it on and returns, or gives up
// within moments; a browser that it runs in the foreground is left running after a short wait.
void OpenWithDesktop(const std::string& utf8Address) {
  const char* argv[] = {"xdg-open", utf8Address.c_str(), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's chatter would mix with ours.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  int error = posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    const std::string reason =
        error == ENOENT ? "xdg-open (of xdg-utils) was not found"
                        : "xdg-open could not be started (" + host::Status::Reason(error) + ")";
    std::fprintf(stderr, "vitrine: %s, so the gallery was not opened; open %s in a browser\n",
                 reason.c_str(), utf8Address.c_str());
    return;
  }
  for (int wait = 0; wait < 30; ++wait) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done < 0 && errno != EINTR) return;
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        std::fprintf(stderr,
                     "vitrine: xdg-open could not open the gallery (%s); open %s in a browser\n",
                     OpenerFailure(WEXITSTATUS(status)).c_str(), utf8Address.c_str());
      }
      return;
    }
    usleep(50 * 1000);
  }
}

}  // namespace

struct HostSession::Engine {
  Engine(const host::ResourceFile& resources, host::image::EngineSettings settings,
         ProgressBar* progress)
      : resourceSource(resources), images(std::move(settings)), monitor(&images, progress) {}

  host::ModuleResourceSource resourceSource;
  host::image::ImageEngine images;
  // Between the action control suite and the engine: progress and counts.
  RunMonitor monitor;
  // The dialog manager with a window, or headless: settings dialogs cannot be shown then, and
  // the About box is printed.
  std::unique_ptr<host::ui::DialogHost> dialogs;
};

HostSession::HostSession() : alerts_(stdin, stderr), progress_(stderr, false) {}

HostSession::~HostSession() { host::SetReportChannel(nullptr); }

host::Status HostSession::Start(const HostOptions& options) {
  options_ = options;
  progress_ = ProgressBar(stderr, !options.isQuiet && isatty(STDERR_FILENO));
  alerts_.SetAnswer(options.answer);
  alerts_.SetQuiet(options.isQuiet);
  alerts_.SetBeforePrint([this] { progress_.Clear(); });
  host::SetReportChannel(
      [this](host::ReportKind kind, const std::string& text) { alerts_.HostReport(kind, text); });

  const host::Module* module = nullptr;
  host::ModuleStatus loaded = host::Module::Load(options.modulePath.string(), &module);
  if (!loaded.IsOk()) {
    return host::Status::Error(loaded.Code(),
                               "could not load the plug-in module: " + loaded.Message());
  }
  module_ = module;

  std::error_code ec;
  if (!fs::is_directory(options.styleRoot, ec)) {
    return host::Status::Error(kLmErrFileNotFound,
                               "the style folder " + options.styleRoot.string() +
                                   " does not exist; name the folder of styles with --styles DIR");
  }
  std::optional<std::string> ansiStyleRoot = host::NativeToAnsi(options.styleRoot);
  if (!ansiStyleRoot) {
    return host::Status::InvalidArgument("the style folder " + options.styleRoot.string() +
                                         " has characters that the host's code page cannot hold");
  }

  // The style's files are read and copied only as real files: a link in a style is refused.
  if (!platform::HoldFolder(options.styleRoot.string(), platform::HeldKind::kStyle)) {
    return host::Status::IoError("open the style folder", options.styleRoot.string(), errno);
  }

  host_ = std::make_unique<host::Host>();
  host_->MakeCurrent();
  host::HostSettings& settings = host_->Settings();
  settings.styleRoot = host::WithTrailingSeparator(*ansiStyleRoot);
  settings.configFolder =
      options.configFolder.empty() ? host::DefaultConfigFolder() : options.configFolder;

  host::BasicSuite& suites = host_->Suites();
  host::RegisterCoreSuites(suites);
  host::RegisterHeadlessDialogSuites(suites);
  host::RegisterFileSuites(suites);
  host::InstallRegistry(*host_);
  host_->SetBrowserOpener([this](const std::string& ansiAddress) {
    if (options_.openInBrowser) OpenWithDesktop(platform::AnsiToUtf8(ansiAddress));
    return LmErr(kLmNoError);
  });

  host::image::EngineSettings engineSettings;
  engineSettings.open.pixelLimit = options.pixelLimit;
  engineSettings.jobs = options.jobs;
  engine_ = std::make_unique<Engine>(module->resources(), std::move(engineSettings), &progress_);
  engine_->monitor.Watch(suites);
  engine_->monitor.SetListingCallback([this](const std::vector<std::string>& ansiPaths) {
    host_->SetMessageValue("source", platform::AnsiToUtf8(engine_->monitor.SourceFolder()));
    std::vector<std::string> paths;
    for (const std::string& ansi : ansiPaths) paths.push_back(host::AnsiToNative(ansi).string());
    engine_->images.SetListing(std::move(paths));
  });
  host_->SetEventPlayer(&engine_->monitor);
  const bool useWindow = options.useDisplay && host::ui::HasDisplay();
  engine_->dialogs = std::make_unique<host::ui::DialogHost>(
      *host_, useWindow ? host::ui::DisplayMode::kWindow : host::ui::DisplayMode::kHeadless);
  // A question answered on the command line is not asked again in a window.
  if (!useWindow || options.answer) host_->SetAlertSink(&alerts_);
  // A file the engine cannot read is named with its reason; the plug-in only counts it.
  engine_->images.SetProgressCallback([this](const host::image::EngineReport& report) {
    // A failed save ends the module's build: say so, whatever --quiet asks.
    if (report.kind == host::image::EngineReport::Kind::kNotSaved) {
      progress_.Clear();
      std::fprintf(stderr, "stopped: %s\n", report.message.c_str());
    }
    if (report.kind == host::image::EngineReport::Kind::kFailed && !options_.isQuiet) {
      progress_.Clear();
      std::fprintf(stderr, "skipped: %s\n", report.message.c_str());
    }
  });

  LoadMessages();

  host::PluginRecord& plugin = host_->Plugin();
  plugin.name = "Vitrine";
  plugin.modulePath = module->path();
  plugin.resources = &engine_->resourceSource;
  return host::Status::Ok();
}

// A Chinese locale reads the module's own messages; any other the catalog of its language, or
// the English one when there is none for it.
void HostSession::LoadMessages() {
  const std::string language = host::MessageLanguage();
  if (language == "zh" || options_.messagesFolder.empty()) return;
  const bool isPlainName =
      !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
      });
  std::error_code ec;
  fs::path file = options_.messagesFolder / (isPlainName ? language + ".po" : "en.po");
  if (!fs::is_regular_file(file, ec)) file = options_.messagesFolder / "en.po";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error = "it cannot be read";
  std::optional<host::MessageCatalog> catalog =
      in ? host::MessageCatalog::Parse(text.str(), &error) : std::nullopt;
  if (!catalog) {
    alerts_.HostReport(host::ReportKind::kWarning,
                       "the message catalog " + file.string() + " is not used (" + error +
                           "); the plug-in's messages are shown as it gives them");
    return;
  }
  host_->SetMessageCatalog(std::make_shared<const host::MessageCatalog>(std::move(*catalog)));
}

std::vector<std::string> HostSession::StyleNames(std::vector<std::string>* unheld) const {
  std::vector<std::string> ansiNames;
  std::vector<std::string> names;
  if (!host::ListStyleNames(host_->Settings().styleRoot, &ansiNames, unheld).IsOk()) return names;
  for (const std::string& name : ansiNames) names.push_back(platform::AnsiToUtf8(name));
  return names;
}

std::string HostSession::DefaultStyle() const {
  std::vector<std::string> names = StyleNames();
  if (names.empty()) return "";
  std::optional<std::string> simple = ModuleString(kSimpleStyleString);
  if (simple) {
    const std::string utf8 = platform::AnsiToUtf8(*simple);
    for (const std::string& name : names) {
      if (name == utf8) return name;
    }
  }
  return names.front();
}

std::optional<std::string> HostSession::ModuleString(int32_t id) const {
  return engine_->resourceSource.String(id);
}

RunOutcome HostSession::Run(int32_t playOption, const std::optional<host::Descriptor>& descriptor) {
  const host::Module* module = module_;
  const int errorsBefore = alerts_.ErrorCount();
  const size_t addressesBefore = host_->OpenedAddresses().size();

  LmActionParameters parameters{};
  parameters.playInfo = playOption;
  parameters.descriptor = descriptor ? host::MakeDescriptorHandle(*descriptor) : nullptr;
  LmMessage message{};
  message.self = host_->PluginRef();
  message.basic = host_->BasicSuiteTable();
  message.actionParameters = &parameters;

  // The messages name the run's folders; a dialog may choose others, so only a silent run's
  // are known before the module lists its source.
  for (auto [name, key] : {std::pair{"source", kLmKeySourceFolder},
                           std::pair{"destination", kLmKeyDestinationFolder}}) {
    std::optional<std::string> folder;
    if (descriptor && playOption == kLmDialogSilent) folder = descriptor->GetPath(key);
    host_->SetMessageValue(name, folder ? platform::AnsiToUtf8(*folder) : "");
  }

  RunOutcome outcome;
  // Failures before this run (a registry write of an earlier one) are not this run's.
  platform::TakeWriteFailure(nullptr);
  platform::TakeUnchangedFiles();
  {
    InterruptGuard interrupt;
    // The run's flushes and renames happen beside it; all are done (on disk) before its
    // failures and files are taken, and before anything of the gallery is read again.
    platform::StartCommitter();
    outcome.result = module->Call(kLmCallerHost, kLmSelectorDoIt, &message);
    platform::StopCommitter();
    outcome.isInterrupted = IsInterrupted();
  }
  progress_.Clear();
  platform::WriteFailure failure;
  if (platform::TakeWriteFailure(&failure)) {
    outcome.writeFailure =
        failure.message.empty()
            ? host::Status::IoError(failure.operation, failure.path, failure.error)
            : host::Status::Error(kLmErrIO, failure.message);
  }
  for (std::string& path : platform::TakeUnchangedFiles()) {
    outcome.unchangedFiles.emplace_back(std::move(path));
  }
  if (outcome.result == kLmErrUserCanceled) {
    // Through the platform, so that a held gallery's folders are used (platform/HeldFolders.h).
    for (const std::string& saved : engine_->monitor.SavedFiles()) {
      platform::RemoveFile(saved.c_str());
    }
  }

  // After a successful run the module has put the settings of the run in place of the
  // descriptor; whatever is there now is the host's to free. (The module gives 0 also after a
  // refusal it has reported, leaving the descriptor as it was; the caller knows that run by
  // the missing gallery.)
  if (parameters.descriptor != nullptr) {
    const host::Descriptor* handedBack = host::ToDescriptor(parameters.descriptor);
    if (handedBack != nullptr && outcome.result == kLmNoError) outcome.handedBack = *handedBack;
    host::FreeDescriptorHandle(parameters.descriptor);
  }
  const std::vector<std::string>& opened = host_->OpenedAddresses();
  for (size_t i = addressesBefore; i < opened.size(); ++i) {
    outcome.addresses.push_back(platform::AnsiToUtf8(opened[i]));
  }
  outcome.counts = engine_->monitor.Counts();
  outcome.sharedNames = engine_->monitor.SharedNames();
  if (outcome.result == kLmErrFileNotFound)
    outcome.vanishedPhotos = engine_->monitor.VanishedFiles();
  outcome.seconds = engine_->monitor.Seconds();
  outcome.errorAlerts = alerts_.ErrorCount() - errorsBefore;
  return outcome;
}

int32_t HostSession::About() {
  const host::Module* module = module_;
  LmMessage message{};
  message.self = host_->PluginRef();
  message.basic = host_->BasicSuiteTable();
  return module->Call(kLmCallerInterface, kLmSelectorAbout, &message);
}

}  // namespace app
