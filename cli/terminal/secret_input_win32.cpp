#include <windows.h>

#include <atomic>
#include <cstdio>

#include "cli/run_end.h"
#include "cli/terminal/secret_input.h"

namespace quenby {
namespace {

DWORD g_saved = 0;
std::atomic<bool> g_quiet{false};

// Set when Ctrl-C or Ctrl-Break came at the prompt: the handler after this one (the run's
// Ctrl-C ending, which prints its report, or the default end) ends the process.
std::atomic<bool> g_handed_on{false};

// Ctrl-C, Ctrl-Break or the console closing at the prompt: the console's echo back first; the
// handling that follows ends the program as it would have.
BOOL WINAPI GiveBackAndEnd(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) g_handed_on = true;
  RestoreTerminal();
  return FALSE;
}

// A read that Ctrl-C cut short ends before the console's handler thread has run: the line read
// is no password, and the run's own ending is waited for.
void AwaitHandedOnEnd() {
  for (int waited = 0; waited < 50 && !g_handed_on; ++waited) Sleep(10);
  while (g_handed_on) Sleep(INFINITE);
}

}  // namespace

std::optional<std::string> ReadSecretLine(std::string_view prompt) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &g_saved)) return ReadInputLine();
  // Echo goes off, and is noted as off, within the run: an end by the deadline, which puts it
  // back, comes before both or after both. After the end, the process is leaving anyway.
  const bool asked = TheRunGate().WhileRunning([&] {
    SetConsoleCtrlHandler(GiveBackAndEnd, TRUE);
    g_quiet = true;
    SetConsoleMode(input, g_saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    // Only now, so that nothing typed at the prompt is shown.
    std::fprintf(stderr, "%.*s", static_cast<int>(prompt.size()), prompt.data());
  });
  std::optional<std::string> line = ReadInputLine();
  if (!line || g_handed_on) AwaitHandedOnEnd();
  if (asked)
    TheRunGate().WhileRunning([] {
      RestoreTerminal();
      SetConsoleCtrlHandler(GiveBackAndEnd, FALSE);
    });
  return line;
}

void RestoreTerminal() {
  if (!g_quiet.exchange(false)) return;
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_saved);
  std::fputc('\n', stderr);
}

}  // namespace quenby
