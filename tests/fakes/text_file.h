// Reading the fakes' JSON files whole.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace quenby {

// The file's whole text, or none when it cannot be read.
inline std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  if (!file) return std::nullopt;
  return text.str();
}

}  // namespace quenby
