#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "cli/secret_input.h"

namespace quenby {

std::string ReadSecretLine(std::string_view prompt) {
  termios saved{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return ReadInputLine();
  std::fprintf(stderr, "%.*s", static_cast<int>(prompt.size()), prompt.data());
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line = ReadInputLine();
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::fputc('\n', stderr);
  return line;
}

}  // namespace quenby
