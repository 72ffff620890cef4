#include "cli/secret_input.h"

#include <cstdio>

namespace quenby {

std::string ReadInputLine() {
  std::string line;
  for (int c; (c = std::getchar()) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace quenby
