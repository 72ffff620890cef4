#include "tests/gui/driver/driver_program.h"

namespace quenby::gui {

int RunCommands(const std::vector<std::string>& arguments, CommandRunner& runner, std::ostream& out,
                std::ostream& err) {
  std::vector<Command> commands;
  try {
    if (arguments.empty()) throw UsageError("no command");
    for (const std::string& argument : arguments) commands.push_back(ParseCommand(argument));
  } catch (const UsageError& error) {
    err << "quenby_gui_driver: " << error.what() << "\n"
        << "usage: quenby_gui_driver COMMAND [COMMAND...], each command one argument\n";
    return 2;
  }
  for (const Command& command : commands) {
    try {
      for (const std::string& line : runner.Run(command)) out << line << "\n";
      out.flush();
    } catch (const CommandFailed& error) {
      out.flush();
      err << "quenby_gui_driver: '" << command.text << "' failed: " << error.what() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace quenby::gui
