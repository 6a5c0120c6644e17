// Runs the built vitrine command as a user would, without a display and with standard input
// that is no terminal, and collects its exit status and output.
#ifndef VITRINE_TESTS_E2E_COMMAND_RUNNER_H
#define VITRINE_TESTS_E2E_COMMAND_RUNNER_H

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct CommandResult {
  int status = -1;  // the exit status; -1 when the command did not exit normally
  std::string out;  // standard output (UTF-8)
  std::string err;  // standard error

  // For assertion messages.
  std::string Describe() const;
};

// The command of the build tree ($VITRINE_BUILD_DIR/bin/vitrine).
std::filesystem::path CommandPath();
// The build tree's styles ($VITRINE_BUILD_DIR/share/vitrine/styles).
std::filesystem::path InstalledStyles();

struct RunOptions {
  // Asked every few milliseconds while the command runs; the first time it answers true the
  // command gets one interruptSignal, SIGINT as from Ctrl-C by default. Empty: never.
  std::function<bool()> interruptWhen = {};
  int interruptSignal = 2;  // SIGINT
  // "NAME=value" entries that replace the inherited ones of the same name (e.g. PATH).
  std::vector<std::string> environment = {};
  // When the command is still running after this long it is killed (the status is then -1).
  // Zero: it may take as long as it takes.
  std::chrono::milliseconds timeout{0};
};

// For runs that read a FIFO or a device in place of a file: far more than a refusal or a small
// build takes, even under the sanitizers, so that a command that waits or reads for ever again
// is killed and its test fails instead of holding up the whole suite.
inline const RunOptions kRefusesQuickly = {.timeout = std::chrono::seconds(20)};

// Runs vitrine with arguments; XDG_CONFIG_HOME points at configHome so no user settings are
// read or written, and DISPLAY is unset.
CommandResult RunVitrine(const std::vector<std::string>& arguments,
                         const std::filesystem::path& configHome, const RunOptions& options = {});

}  // namespace e2e

#endif  // VITRINE_TESTS_E2E_COMMAND_RUNNER_H
