#include "tests/gui/driver/driver_command.h"

#include <array>
#include <charconv>
#include <sstream>

namespace quenby::gui {
namespace {

enum class Argument { kNumber, kKey, kText };

struct Syntax {
  std::string_view name;
  std::vector<Argument> arguments;
  bool last_optional = false;
};

const std::vector<Syntax>& Commands() {
  using enum Argument;
  static const std::vector<Syntax> commands = {
      {"main", {kNumber}},
      {"box", {kNumber}},
      {"modal", {kNumber, kNumber}, true},
      {"back", {}},
      {"caption", {}},
      {"text", {kNumber}},
      {"enabled", {kNumber}},
      {"visible", {kNumber}},
      {"list", {kNumber}},
      {"rows", {kNumber, kNumber, kNumber}},
      {"columns", {kNumber}},
      {"headings", {kNumber}},
      {"combo", {kNumber}},
      {"ipaddr", {kNumber}},
      {"click", {kNumber}},
      {"post-click", {kNumber}},
      {"click-row", {kNumber, kNumber}},
      {"click-empty", {kNumber}},
      {"key", {kNumber, kKey}},
      {"select-combo", {kNumber, kNumber}},
      {"type", {kNumber, kText}},
      {"clear", {kNumber}},
      {"focus", {}},
      {"masked", {kNumber}},
      {"post-command", {kNumber}},
      {"progress", {kNumber}},
      {"gone", {kNumber}},
      {"statics", {}},
      {"rect", {kNumber}, true},
      {"client-rect", {}},
      {"msgbox", {}},
      {"press", {kNumber}},
      {"sysmenu", {}},
      {"syscommand", {kNumber}},
      {"close", {}},
      {"ended", {kNumber}},
      {"exists", {}},
      {"minimize", {}},
      {"restore", {}},
      {"dpi-changed", {kNumber}},
  };
  return commands;
}

struct Key {
  std::string_view name;
  std::uint8_t code;
};

// Virtual-key codes, fixed by the platform.
constexpr std::array<Key, 10> kKeys = {{{"down", 0x28},
                                        {"up", 0x26},
                                        {"left", 0x25},
                                        {"right", 0x27},
                                        {"home", 0x24},
                                        {"end", 0x23},
                                        {"escape", 0x1B},
                                        {"enter", 0x0D},
                                        {"tab", 0x09},
                                        {"space", 0x20}}};

std::optional<int> ParseNumber(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (word.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

int Command::Number(std::size_t index) const {
  return ParseNumber(words.at(index)).value();
}

Command ParseCommand(std::string_view text) {
  Command command{std::string(text), {}, {}};
  std::istringstream words{std::string(text)};
  words >> command.name;
  for (std::string word; words >> word;) command.words.push_back(word);

  const Syntax* syntax = nullptr;
  for (const Syntax& candidate : Commands())
    if (candidate.name == command.name) syntax = &candidate;
  if (syntax == nullptr) throw UsageError("unknown command '" + command.text + "'");
  // A text argument takes the rest of the command.
  if (!syntax->arguments.empty() && syntax->arguments.back() == Argument::kText &&
      command.words.size() > syntax->arguments.size()) {
    auto& given = command.words;
    for (std::size_t i = syntax->arguments.size(); i < given.size(); ++i)
      given[syntax->arguments.size() - 1] += " " + given[i];
    given.resize(syntax->arguments.size());
  }
  const std::size_t most = syntax->arguments.size();
  const std::size_t least = syntax->last_optional ? most - 1 : most;
  if (command.words.size() < least || command.words.size() > most)
    throw UsageError("'" + command.name + "' takes " +
                     (least == most ? "" : std::to_string(least) + " or ") + std::to_string(most) +
                     " argument(s): '" + command.text + "'");
  for (std::size_t i = 0; i < command.words.size(); ++i) {
    if (syntax->arguments[i] == Argument::kText) continue;
    const bool fits = syntax->arguments[i] == Argument::kNumber
                          ? ParseNumber(command.words[i]).has_value()
                          : KeyCode(command.words[i]).has_value();
    if (!fits)
      throw UsageError("'" + command.words[i] + "' is not a " +
                       (syntax->arguments[i] == Argument::kNumber ? "number" : "key name") + ": '" +
                       command.text + "'");
  }
  return command;
}

std::optional<std::uint8_t> KeyCode(std::string_view name) {
  for (const Key& key : kKeys)
    if (key.name == name) return key.code;
  return std::nullopt;
}

std::string OneLine(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n')
      line += "\\n";
    else if (c == '\t')
      line += "\\t";
    else if (c == '\\')
      line += "\\\\";
    else
      line += c;
  }
  return line;
}

std::string DottedAddress(std::uint32_t packed) {
  return std::to_string(packed >> 24) + "." + std::to_string((packed >> 16) & 0xFF) + "." +
         std::to_string((packed >> 8) & 0xFF) + "." + std::to_string(packed & 0xFF);
}

std::string ListRow(const std::vector<std::string>& cells, bool selected) {
  std::string row = selected ? "* " : "  ";
  for (std::size_t i = 0; i < cells.size(); ++i) row += (i ? "\t" : "") + OneLine(cells[i]);
  return row;
}

}  // namespace quenby::gui
