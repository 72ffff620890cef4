// Asking the probe (see probe_request.h) inside the program's process.
#pragma once

#include <windows.h>

#include <string>

#include "tests/gui/driver/probe_request.h"

namespace quenby::gui {

// Loads the probe from beside the driver into the program, runs one operation on `window`,
// unloads it and gives the reply; fails the command when any step does not work.
std::string AskProbe(HANDLE process, ProbeOperation operation, HWND window);

}  // namespace quenby::gui
