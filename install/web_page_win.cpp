#include <windows.h>

#include <cstdio>
#include <string>

#include "install/web_page.h"

namespace quenby {

void OpenDeviceWebPage(std::string_view deviceAddress) {
  char command[128];
  const std::string address(deviceAddress);
  const int length = std::snprintf(command, sizeof command, "explorer http://%s", address.c_str());
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof command) return;  // never cut
  WinExec(command, SW_HIDE);
}

}  // namespace quenby
