#include <windows.h>

#include <cstdio>

#include "cli/secret_input.h"

namespace quenby {

std::string ReadSecretLine(std::string_view prompt) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &saved)) return ReadInputLine();
  std::fprintf(stderr, "%.*s", static_cast<int>(prompt.size()), prompt.data());
  SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  std::string line = ReadInputLine();
  SetConsoleMode(input, saved);
  std::fputc('\n', stderr);
  return line;
}

}  // namespace quenby
