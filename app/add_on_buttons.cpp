// The Language and BitTorrent buttons (hidden in the product): the add-on installations.
#include "app/finder_dlg.h"
#include "install/add_on_checks.h"
#include "install/add_on_timing.h"
#include "install/install_dlg.h"
#include "install/language_dlg.h"
#include "install/payload_catalogue.h"
#include "install/restart_dlg.h"
#include "install/web_page.h"
#include "state/add_on_state.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {

void CFinderDlg::OnLanguage() {
  CLanguageDlg language;
  if (m_bDeviceChosen == 0) {
    ui::ShowMessage(hwnd(), "Please select a device.", ui::BoxKind::Error);
    return;
  }
  language.DoModal();
  g_bBitTorrentMode = 0;
  if (g_bFlowAbandoned == 0) RebuildAfterDeviceChange();
}

void CFinderDlg::OnBitTorrent() {
  CInstallDlg install;
  g_bBitTorrentMode = 1;
  if (m_bDeviceChosen == 0) {
    g_bBitTorrentMode = 0;
    ui::ShowMessage(hwnd(), "Please select a device.", ui::BoxKind::Error);
    return;
  }
  if (!CheckBitTorrentSupport()) {
    g_bBitTorrentMode = 0;
    return;
  }
  install.DoModal();
  if (g_bBitTorrentDone == 1) CRestartDlg().DoModal();
  if (g_bFlowAbandoned == 0) {
    g_bBitTorrentMode = 0;
    g_bBitTorrentDone = 0;
    RebuildAfterDeviceChange();
    RemoveDirectoryA(kStagingFolder);  // only an empty folder goes
  }
}

int CFinderDlg::CheckBitTorrentSupport() {
  const BitTorrentCheck check =
      CheckBitTorrentDevice(g_protocol, AddOnTimingInUse(), [](unsigned ms) { Sleep(ms); });
  if (check.supported) return 1;
  ui::ShowMessage(hwnd(), check.message, ui::BoxKind::Plain);
  if (check.open_web_page) OpenDeviceWebPage(g_szDeviceAddress.view());
  g_bFlowAbandoned = 1;
  return 0;
}

}  // namespace quenby
