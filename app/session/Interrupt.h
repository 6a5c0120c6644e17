// Ctrl-C during a run. While an InterruptGuard lives, the first SIGINT only raises a flag that
// the run monitor reads before each document it opens, so the plug-in ends its build as if the
// user had cancelled in the host and the command can tidy up; a second SIGINT ends the process
// at once, as it would without the guard. Not thread-safe: one guard at a time, on the main
// thread.
#ifndef VITRINE_APP_INTERRUPT_H
#define VITRINE_APP_INTERRUPT_H

#include <csignal>

namespace app {

class InterruptGuard {
 public:
  // Clears the flag and catches SIGINT; a blocking read (the terminal's question) is cut short
  // rather than restarted.
  InterruptGuard();
  // Puts back the SIGINT handling that was in place before.
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction previous_ {};
};

// True once SIGINT arrived under the current guard (or the last one).
bool IsInterrupted();

}  // namespace app

#endif  // VITRINE_APP_INTERRUPT_H
