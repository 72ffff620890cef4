#include "shares/smb_site_settings.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace quenby {
namespace {

constexpr int kIncludeDepth = 8;

std::string Trimmed(const std::string& text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), space);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  return first < last ? std::string(first, last) : std::string();
}

// A parameter name as Samba compares them: case and blanks do not count.
std::string NameKey(const std::string& name) {
  std::string key;
  for (const char c : name)
    if (std::isspace(static_cast<unsigned char>(c)) == 0)
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

void Scan(const std::string& text, const ReadSettingsFile& read, int depth,
          std::optional<std::string>& floor) {
  bool global = true;  // parameters before the first section are global
  std::istringstream lines(text);
  std::string line;
  for (std::string piece; std::getline(lines, piece);) {
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    // A line ending in a backslash goes on on the next one.
    if (!piece.empty() && piece.back() == '\\') {
      line += piece.substr(0, piece.size() - 1);
      continue;
    }
    line += piece;
    const std::string entry = Trimmed(line);
    line.clear();
    if (entry.empty() || entry[0] == '#' || entry[0] == ';') continue;
    if (entry[0] == '[') {
      const std::size_t end = entry.find(']');
      global = end != std::string::npos && NameKey(entry.substr(1, end - 1)) == "global";
      continue;
    }
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = NameKey(entry.substr(0, equals));
    const std::string value = Trimmed(entry.substr(equals + 1));
    if (name == "include") {
      if (depth >= kIncludeDepth || value.empty() || value[0] != '/' ||
          value.find('%') != std::string::npos)
        continue;
      if (const std::optional<std::string> included = read(value))
        Scan(*included, read, depth + 1, floor);
    } else if (global && name == "clientminprotocol") {
      floor = value;
    }
  }
}

}  // namespace

std::optional<std::string> SiteClientMinProtocol(const std::string& path,
                                                 const ReadSettingsFile& read) {
  std::optional<std::string> floor;
  if (const std::optional<std::string> text = read(path)) Scan(*text, read, 0, floor);
  return floor;
}

bool AboveSmb1(const std::string& protocol) {
  return NameKey(protocol).rfind("smb", 0) == 0;
}

}  // namespace quenby
