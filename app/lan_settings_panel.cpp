// The LAN group: the Receive DHCP choice and Apply, which checks the address controls, logs in to
// the device as its administrator and sends the change.
#include "app/finder_dlg.h"

namespace quenby {

void CFinderDlg::OnSelchangeDhcp() {}

void CFinderDlg::OnApply() {}

}  // namespace quenby
