#include <windows.h>

#include <string>

#include "host/web_launcher.h"
#include "install/web_page.h"

namespace quenby {

void OpenDeviceWebPage(std::string_view deviceAddress) {
  if (!IsPlainDottedQuad(deviceAddress)) return;  // nothing is built from another text
  if (const auto command = ExplorerCommand(deviceAddress)) WinExec(command->c_str(), SW_HIDE);
}

}  // namespace quenby
