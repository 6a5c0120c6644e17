#include "session/Interrupt.h"

namespace app {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

InterruptGuard::InterruptGuard() {
  gInterrupted = 0;
  sigaction(SIGINT, nullptr, &previous_);
  // A command started with SIGINT ignored (in the background of a script) keeps it ignored.
  if (previous_.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting at the terminal returns. SA_RESETHAND: the second Ctrl-C
  // is the system's, for a user who will not wait for the current photo.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

InterruptGuard::~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }

bool IsInterrupted() { return gInterrupted != 0; }

}  // namespace app
