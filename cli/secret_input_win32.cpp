#include <windows.h>

#include <atomic>
#include <cstdio>

#include "cli/secret_input.h"

namespace quenby {
namespace {

DWORD g_saved = 0;
std::atomic<bool> g_quiet{false};

}  // namespace

std::string ReadSecretLine(std::string_view prompt) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &g_saved)) return ReadInputLine();
  std::fprintf(stderr, "%.*s", static_cast<int>(prompt.size()), prompt.data());
  g_quiet = true;
  SetConsoleMode(input, g_saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  std::string line = ReadInputLine();
  RestoreTerminal();
  std::fputc('\n', stderr);
  return line;
}

void RestoreTerminal() {
  if (g_quiet.exchange(false)) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_saved);
}

}  // namespace quenby
