#include <signal.h>

#include "cli/interrupt.h"

namespace quenby {
namespace {

std::atomic<bool> pressed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void Note(int) {
  pressed.store(true);
}

void Handle(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in progress returns at once.
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

const std::atomic<bool>& CtrlCPressed() {
  return pressed;
}

void CatchCtrlC() {
  pressed.store(false);
  Handle(Note);
}

void ReleaseCtrlC() {
  Handle(SIG_DFL);
}

}  // namespace quenby
