// The Configuration button: opens the chosen device's web page in the PC's default browser once
// the device has answered an HTTP connection attempt.
#include "app/finder_dlg.h"

namespace quenby {

void CFinderDlg::OnConfiguration() {}

int CFinderDlg::WaitDeviceReachable() {
  return 0;
}

std::string CFinderDlg::ReadRegistryString(HKEY, const char*, const char*) {
  return {};
}

}  // namespace quenby
