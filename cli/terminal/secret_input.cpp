#include "cli/terminal/secret_input.h"

#include <cstdio>

namespace quenby {

std::optional<std::string> ReadInputLine() {
  std::string line;
  int c = EOF;
  while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string NoPasswordGiven(std::string_view variable) {
  return "no password given: standard input ended before a line (set " + std::string(variable) +
         ", or give one line; an empty line is the empty password)";
}

}  // namespace quenby
