// The Drive Mapping group's Connect and Disconnect.
#include "app/finder_dlg.h"

namespace quenby {

void CFinderDlg::OnConnect() {}

void CFinderDlg::OnDisconnect() {}

}  // namespace quenby
