/*
 * Starts the command as a child process with a controlled environment and gathers what it printed.
 * Its output goes to two temporary files, which are read once it has ended, so a talkative command
 * cannot block on a full pipe while the parent waits. One loop reaps the child, enforces the
 * timeout and sends the interrupt.
 */
#include "CommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Declared outside the namespace, since inside it the name would mean a different variable.
extern char** environ;

namespace e2e {
namespace fs = std::filesystem;
namespace {

fs::path BuildDir() {
  const char* dir = std::getenv("VITRINE_BUILD_DIR");
  // Without the variable the tests must run from a folder directly below the build tree.
  return dir ? fs::path(dir) : fs::current_path().parent_path();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string CommandResult::Describe() const {
  return "exit " + std::to_string(status) + "\n--- stdout\n" + out + "--- stderr\n" + err;
}

fs::path CommandPath() { return BuildDir() / "bin" / "vitrine"; }
fs::path InstalledStyles() { return BuildDir() / "share" / "vitrine" / "styles"; }

CommandResult RunVitrine(const std::vector<std::string>& arguments, const fs::path& configHome,
                         const RunOptions& options) {
  const std::function<bool()>& interruptWhen = options.interruptWhen;
  const std::string command = CommandPath().string();
  // The pointers refer to command and arguments, which must stay unchanged until the spawn; the
  // list ends with a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  // DISPLAY is dropped here and not added again, which is how it becomes unset.
  std::vector<std::string> replaced = {"DISPLAY=", "XDG_CONFIG_HOME="};
  // Keeps the name with its equals sign: "PATH=/x" gives "PATH=", which does not match an
  // inherited "PATHEXT=".
  for (const std::string& e : options.environment) replaced.push_back(e.substr(0, e.find('=') + 1));
  for (char** e = environ; *e != nullptr; ++e) {
    bool isReplaced = false;
    for (const std::string& name : replaced)
      isReplaced |= std::strncmp(*e, name.c_str(), name.size()) == 0;
    if (!isReplaced) environment.emplace_back(*e);
  }
  environment.push_back("XDG_CONFIG_HOME=" + configHome.string());
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  std::vector<char*> envp;
  // Taken only after the last insertion, because a growing vector moves its strings and would
  // leave these pointers dangling.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  // mkstemp writes the final name into the array, so it must be writable; the name serves again
  // for reading and removal.
  char outName[] = "/tmp/vitrine-e2e-out-XXXXXX";
  char errName[] = "/tmp/vitrine-e2e-err-XXXXXX";
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  // A command to be interrupted starts with SIGINT as under a terminal: default and unblocked.
  // Inherited, a test run in the background of a script (SIGINT ignored, which the command
  // rightly keeps) would see the signal do nothing.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (interruptWhen) {
    sigset_t interrupt, none;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &interrupt);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  pid_t pid = 0;
  CommandResult result;
  if (posix_spawn(&pid, command.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) {
    int waited = 0;
    bool isSent = !interruptWhen;
    bool hasDeadline = options.timeout.count() > 0;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    for (;;) {
      const bool isPolling = !isSent || hasDeadline;
      // With neither an interrupt nor a deadline pending the wait simply blocks; otherwise it
      // returns at once and the loop sleeps 5 ms between looks.
      const pid_t done = waitpid(pid, &waited, isPolling ? WNOHANG : 0);
      if (done == pid || (done < 0 && errno != EINTR)) break;
      if (hasDeadline && std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // The loop goes on after the kill so that the child is still reaped, and the note is
        // written once.
        hasDeadline = false;
        result.err = "killed after " + std::to_string(options.timeout.count()) + " ms\n";
      } else if (!isSent && interruptWhen()) {
        kill(pid, options.interruptSignal);
        isSent = true;
      } else if (isPolling) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    // A command ended by a signal keeps the status -1.
    if (WIFEXITED(waited)) result.status = WEXITSTATUS(waited);
  } else {
    result.err = "could not start " + command + ": " + std::strerror(errno);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  // Read by name, from the start: outFd shares its position with the child, which left it at the
  // end of the output.
  result.out = ReadAll(outName);
  // Appended, so that a timeout note stays in front of what the command printed.
  result.err += ReadAll(errName);
  unlink(outName);
  unlink(errName);
  return result;
}

}  // namespace e2e
