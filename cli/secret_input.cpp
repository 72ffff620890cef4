#include "cli/secret_input.h"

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

}  // namespace quenby
