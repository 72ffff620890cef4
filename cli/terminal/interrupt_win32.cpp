#include <windows.h>

#include <utility>

#include "cli/terminal/interrupt.h"

namespace quenby {
namespace {

std::atomic<bool> pressed{false};
std::atomic<bool> caught{false};
// Set once, before the run begins; the handler runs on a thread of the system's.
std::function<void()> run_end;
bool registered = false;

BOOL WINAPI OnCtrlC(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (caught.load()) {
    pressed.store(true);
    return TRUE;
  }
  if (!run_end) return FALSE;  // the default: the process ends
  run_end();
  return TRUE;
}

// Added once only: a handler added twice is called twice.
void Register(bool on) {
  if (on == registered) return;
  SetConsoleCtrlHandler(OnCtrlC, on ? TRUE : FALSE);
  registered = on;
}

}  // namespace

const std::atomic<bool>& CtrlCPressed() {
  return pressed;
}

void CatchCtrlC() {
  pressed.store(false);
  caught.store(true);
  Register(true);
}

void ReleaseCtrlC() {
  caught.store(false);
  if (!run_end) Register(false);
}

void EndRunOnCtrlC(std::function<void()> end) {
  run_end = std::move(end);
  Register(true);
}

}  // namespace quenby
