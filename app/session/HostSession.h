// One host for one command: the host context with every suite, the module loaded from its file,
// the image engine behind a RunMonitor, the registry in the config folder, alerts on the
// terminal, and the calls of the module's two requests. One session per process (the host is
// the process's current host).
#ifndef VITRINE_APP_HOST_SESSION_H
#define VITRINE_APP_HOST_SESSION_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"
#include "core/Host.h"
#include "core/Value.h"
#include "image/Document.h"
#include "session/RunMonitor.h"
#include "session/TerminalAlerts.h"

namespace host {
class Module;
}  // namespace host

namespace app {

struct HostOptions {
  std::filesystem::path modulePath;  // the module file
  std::filesystem::path styleRoot;   // the folder of style folders
  // The folder of the message catalogs ("en.po", ...); empty: the module's own messages.
  std::filesystem::path messagesFolder;
  std::filesystem::path configFolder;  // the registry's folder; empty: the default
  bool openInBrowser = false;          // open the finished gallery
  bool isQuiet = false;                // no progress bar and no messages
  bool useDisplay = false;             // dialogs in windows (needs a display)
  std::optional<bool> answer;          // --yes / --no
  // The largest photo the image engine opens, in pixels; larger ones are skipped by name.
  uint64_t pixelLimit = host::image::OpenOptions().pixelLimit;
  // Worker threads of the image work; 1: every step when the module asks for it.
  int jobs = 1;
};

// What a run request came to.
struct RunOutcome {
  int32_t result = 0;  // the module's result
  // The descriptor the module handed back with the action parameters, if it did.
  std::optional<host::Descriptor> handedBack;
  // The addresses the module asked the host to open (UTF-8); the first is the gallery's.
  std::vector<std::string> addresses;
  RunCounts counts;
  double seconds = 0;
  int errorAlerts = 0;
  // Ctrl-C arrived during the run.
  bool isInterrupted = false;
  // The first write of the run that failed (a page, an image, the settings file), naming the
  // file and the reason; OK when every write went through.
  host::Status writeFailure;
  // The files the run wrote with the bytes they held already, left untouched (system paths).
  std::vector<std::filesystem::path> unchangedFiles;
  // Photos that share a gallery name, as RunMonitor::SharedNames gives them.
  std::vector<std::vector<std::string>> sharedNames;
  // When the module ended for a missing file: the listed photos that are gone now (UTF-8,
  // relative to the source folder).
  std::vector<std::string> vanishedPhotos;
};

class HostSession {
 public:
  HostSession();
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Sets the host up and loads the module; otherwise a status saying what is missing.
  host::Status Start(const HostOptions& options);

  // The style names the host offers (UTF-8, in the host's order); empty when the style root
  // has none. Style folders whose names the ANSI code page cannot hold are left out with a
  // warning, or, with unheld given, collected there (UTF-8, as on disk) without one.
  std::vector<std::string> StyleNames(std::vector<std::string>* unheld = nullptr) const;
  // The style a run takes when none is asked for, as the module chooses it.
  std::string DefaultStyle() const;
  // A string of the module's resources in ANSI; nullopt when there is none.
  std::optional<std::string> ModuleString(int32_t id) const;
  // The catalog that gives the module's messages in the user's language, or null when they are
  // the module's own (a Chinese locale, or no catalog).
  const host::MessageCatalog* Messages() const { return host_ ? host_->Messages() : nullptr; }

  // The run request with action parameters: playOption and the descriptor (none: nullopt).
  // Ctrl-C stops the build before its next photo. A build cut short that way has not yet
  // recorded its settings in the gallery, so the outputs it saved would later pass for ones made
  // with the recorded settings; they are removed again, and the next build makes them anew.
  RunOutcome Run(int32_t playOption, const std::optional<host::Descriptor>& descriptor);
  // The About request; the module's result.
  int32_t About();

  host::Host& Host() { return *host_; }
  TerminalAlerts& Alerts() { return alerts_; }

 private:
  struct Engine;
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<Engine> engine_;
  TerminalAlerts alerts_;
  ProgressBar progress_;
  void LoadMessages();

  HostOptions options_;
  const host::Module* module_ = nullptr;  // kept loaded for the rest of the process
};

}  // namespace app

#endif  // VITRINE_APP_HOST_SESSION_H
