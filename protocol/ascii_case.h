// Names that match whatever the case of their ASCII letters (share names, payload types, the
// languages' names): only A to Z and a to z pair up, whatever the program's locale says of other
// bytes.
#pragma once

#include <string_view>

namespace quenby {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace quenby
