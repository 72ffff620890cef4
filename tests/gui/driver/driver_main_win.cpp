// quenby_gui_driver.exe COMMAND [COMMAND...]: drives the window program as a user does; run
// under the same wineserver as the program. See driver_command.h for the commands.
#include <iostream>
#include <string>
#include <vector>

#include "tests/gui/driver/gui_driver_win.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  quenby::gui::GuiDriver driver;
  return quenby::gui::RunCommands(arguments, driver, std::cout, std::cerr);
}
