#include "tests/gui/driver/system_menu_win.h"

#include <sstream>

#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/program_probe_win.h"

namespace quenby::gui {

// Under Wine a menu handle means nothing outside the process that made it, so the probe reads
// the menu inside the program.
std::vector<std::string> SystemMenuItems(HANDLE process, HWND window) {
  std::istringstream reply(AskProbe(process, ProbeOperation::kSystemMenu, window));
  std::vector<std::string> lines;
  for (std::string line; std::getline(reply, line);) {
    const std::size_t tab = line.find('\t');
    // Item texts carry their shortcut after a tab of their own.
    lines.push_back(tab == std::string::npos
                        ? line
                        : line.substr(0, tab) + "\t" + OneLine(line.substr(tab + 1)));
  }
  return lines;
}

}  // namespace quenby::gui
