#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "cli/run_end.h"
#include "cli/secret_input.h"

namespace quenby {
namespace {

termios g_saved{};
std::atomic<bool> g_quiet{false};

}  // namespace

std::string ReadSecretLine(std::string_view prompt) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) return ReadInputLine();
  // Echo goes off, and is noted as off, within the run: an end by the deadline, which puts it
  // back, comes before both or after both. After the end, the process is leaving anyway.
  const bool asked = TheRunGate().WhileRunning([&] {
    termios quiet = g_saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    g_quiet = true;
    // Only now, so that nothing typed at the prompt is shown or flushed away.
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
  if (g_quiet.exchange(false)) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
}

}  // namespace quenby
