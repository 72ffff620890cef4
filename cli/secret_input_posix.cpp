#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "cli/secret_input.h"

namespace quenby {
namespace {

termios g_saved{};
std::atomic<bool> g_quiet{false};

}  // namespace

std::string ReadSecretLine(std::string_view prompt) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) return ReadInputLine();
  std::fprintf(stderr, "%.*s", static_cast<int>(prompt.size()), prompt.data());
  termios quiet = g_saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  g_quiet = true;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line = ReadInputLine();
  RestoreTerminal();
  std::fputc('\n', stderr);
  return line;
}

void RestoreTerminal() {
  if (g_quiet.exchange(false)) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

}  // namespace quenby
