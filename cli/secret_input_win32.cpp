#include <windows.h>

#include <atomic>
#include <cstdio>

#include "cli/run_end.h"
#include "cli/secret_input.h"

namespace quenby {
namespace {

DWORD g_saved = 0;
std::atomic<bool> g_quiet{false};

}  // namespace

std::string ReadSecretLine(std::string_view prompt) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &g_saved)) return ReadInputLine();
  // Echo goes off, and is noted as off, within the run: an end by the deadline, which puts it
  // back, comes before both or after both. After the end, the process is leaving anyway.
  const bool asked = TheRunGate().WhileRunning([&] {
    SetConsoleMode(input, g_saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    g_quiet = true;
    // Only now, so that nothing typed at the prompt is shown.
    std::fprintf(stderr, "%.*s", static_cast<int>(prompt.size()), prompt.data());
  });
  std::string line = ReadInputLine();
  if (asked)
    TheRunGate().WhileRunning([] {
      RestoreTerminal();
      std::fputc('\n', stderr);
    });
  return line;
}

void RestoreTerminal() {
  if (g_quiet.exchange(false)) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_saved);
}

}  // namespace quenby
