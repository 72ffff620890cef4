// The GUI driver's command words, checked before anything runs: portable, so the rules are
// tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quenby::gui {

// A command line that does not follow the rules; nothing has been run.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command that was run and did not do what it says.
struct CommandFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Command {
  std::string text;  // as given, for messages
  std::string name;
  std::vector<std::string> words;  // the arguments after the name
  // The argument at `index` as a number; it has been checked to be one.
  int Number(std::size_t index) const;
};

// Splits one argument at blanks and checks the name and its arguments.
Command ParseCommand(std::string_view text);

// The virtual-key code of a key name (`down`, `escape`, ...), if it is one.
std::optional<std::uint8_t> KeyCode(std::string_view name);

// A text on one output line: line breaks become \n, tabs \t, backslashes \\.
std::string OneLine(std::string_view text);

// An address control's value as a.b.c.d, from its packed form (first octet highest).
std::string DottedAddress(std::uint32_t packed);

// A list view row: cells joined by tabs, "* " before a selected row and two blanks otherwise.
std::string ListRow(const std::vector<std::string>& cells, bool selected);

}  // namespace quenby::gui
