#include "install/install_dlg.h"

#include "install/add_on_timing.h"
#include "install/install_worker.h"
#include "install/win32_payload_writer.h"
#include "install/write_payload.h"
#include "state/add_on_state.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {

CInstallDlg::CInstallDlg() : Dialog(IDD_INSTALL) {
  for (UINT_PTR id : {kInstallLanguageTimer, kInstallBitTorrentTimer})
    messages().OnTimer(id, [this, id] { OnTimer(id); });
}

bool CInstallDlg::OnInitDialog() {
  UpdateData(false);
  StartTimer(g_bBitTorrentMode == 1 ? kInstallBitTorrentTimer : kInstallLanguageTimer,
             AddOnTimingInUse().install_start_ms);
  return true;
}

void CInstallDlg::OnTimer(UINT_PTR nIDEvent) {
  const bool bitTorrent = nIDEvent == kInstallBitTorrentTimer;
  // Cleared whatever follows: a mode left at 1 would make the next Language OK install the
  // BitTorrent package.
  if (bitTorrent) g_bBitTorrentMode = 0;
  const auto endDialog = [this, nIDEvent] {
    End(IDCANCEL);
    StopTimer(nIDEvent);
  };
  Win32PayloadWriter writer;
  InstallProgress progress;
  progress.failing = endDialog;  // the dialog is gone before "stop" is sent
  const InstallOutcome outcome = RunInstallWorker(
      g_protocol, g_szDeviceAddress.view(), bitTorrent ? AddOn::BitTorrent : AddOn::LanguagePack,
      g_nLanguageRow, writer, progress);
  if (outcome.installed) {
    endDialog();
    if (bitTorrent) g_bBitTorrentDone = 1;
    return;
  }
  // Every failure ending counts as a failed copy, so that the Language dialog asks again.
  g_bLastCopyFailed = 1;
  ui::ShowMessage(hwnd(), kCheckHardDrivesMessage, ui::BoxKind::Plain);
}

}  // namespace quenby
