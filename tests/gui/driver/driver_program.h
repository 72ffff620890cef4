// The driver's command line: every command checked first, then run in order.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/gui/driver/driver_command.h"

namespace quenby::gui {

// Carries out one command against the windows; throws CommandFailed when it cannot.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // The command's output lines.
  virtual std::vector<std::string> Run(const Command& command) = 0;
};

// Exit status: 0 when every command succeeded, 1 at the first that failed (the rest are not
// run), 2 when the command line is wrong (nothing is run).
int RunCommands(const std::vector<std::string>& arguments, CommandRunner& runner, std::ostream& out,
                std::ostream& err);

}  // namespace quenby::gui
