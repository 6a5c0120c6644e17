/*
 * Registers a gtest environment that forks Xvfb, learns its display number through a pipe and
 * exports it as DISPLAY, which programs started later through RunProgram inherit. RunProgram forks
 * and execs a command, drains its output when asked to, and then reaps it. Both children leave
 * with _exit(127) when exec fails.
 */
#include "XServer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace gui_test {
namespace {

class XServer : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent drops its write end so that read returns 0 if Xvfb exits early, instead of the
    // loop waiting out its timeout.
    close(fds[1]);
    // Xvfb writes its display number when it is ready for clients.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    // Each wait for a byte lasts at most 20 seconds. The bytes "99\n" make number "99" and DISPLAY
    // ":99".
    while (poll(&ready, 1, 20000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start (is the xvfb package installed?)";
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
};

const auto* const kServer = ::testing::AddGlobalTestEnvironment(new XServer);

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, std::string* output) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int fds[2] = {-1, -1};
  if (output != nullptr && pipe(fds) != 0) return -1;
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (output != nullptr) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (output != nullptr) {
    // With this copy of the write end open, the read loop would never see end of file. Reading
    // comes before waitpid because a child that fills the pipe blocks until it is drained.
    close(fds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, size_t(got));
    close(fds[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace gui_test
