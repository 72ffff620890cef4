#include <windows.h>

#include "cli/interrupt.h"

namespace quenby {
namespace {

std::atomic<bool> pressed{false};

BOOL WINAPI Note(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  pressed.store(true);
  return TRUE;
}

}  // namespace

const std::atomic<bool>& CtrlCPressed() {
  return pressed;
}

void CatchCtrlC() {
  pressed.store(false);
  SetConsoleCtrlHandler(Note, TRUE);
}

void ReleaseCtrlC() {
  SetConsoleCtrlHandler(Note, FALSE);
}

}  // namespace quenby
