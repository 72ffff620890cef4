#include "install/install_dlg.h"

#include <optional>
#include <string>

#include "install/add_on_timing.h"
#include "install/payload_catalogue.h"
#include "install/share_layout.h"
#include "install/write_payload.h"
#include "state/add_on_state.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {

namespace {

std::string Destination(const std::string& volumePath, const char* fileName) {
  return DestinationPath(g_szDeviceAddress.view(), volumePath, fileName);
}

}  // namespace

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
  RequestContext& context = g_protocol.context;
  context.access_mode.Set("rw");
  SetAccessMode(g_protocol);

  const std::optional<VolumeLayout> layout =
      AskShareLayout(context.sharename, [] { return QuerySharenameAnswer(g_protocol); });
  // Cleared whatever follows: a mode left at 1 would make the next Language OK install the
  // BitTorrent package.
  if (bitTorrent) g_bBitTorrentMode = 0;
  // A volume of another name, or one whose name was too long to know, has no place for the
  // files: nothing is written.
  if (!layout) {
    FailureEnding(nIDEvent);
    return;
  }
  const std::string volumePath = VolumePath(*layout, context.sharename.view(), bitTorrent);

  if (bitTorrent) {
    if (!InstallBitTorrent(volumePath)) {
      FailureEnding(nIDEvent);
      return;
    }
    context.addon.Set("BT");
    NotifyAddOn(g_protocol);
    End(IDCANCEL);
    StopTimer(nIDEvent);
    g_bBitTorrentDone = 1;
    return;
  }

  const int row = g_nLanguageRow;
  if (row < 0 || row >= kLanguageRows || !InstallLanguage(*layout, volumePath, row)) {
    FailureEnding(nIDEvent);
    return;
  }
  context.codepage.Set(PayloadCatalogue()[static_cast<std::size_t>(row)].codepage);
  SetCodepage(g_protocol);
  End(IDCANCEL);
  StopTimer(nIDEvent);
}

bool CInstallDlg::InstallBitTorrent(const std::string& volumePath) {
  CreateDirectoryA(kStagingFolder, nullptr);  // it may be there already
  for (const BitTorrentFile& file : BitTorrentPackage()) {
    if (!WritePayload(kBitTorrentPayloadType, file.id, file.staging,
                      Destination(volumePath, file.name)))
      return false;  // the next file is not tried
  }
  return true;
}

bool CInstallDlg::InstallLanguage(VolumeLayout layout, const std::string& volumePath, int row) {
  for (const PayloadFile& file : PayloadCatalogue()[static_cast<std::size_t>(row)].Files(layout)) {
    if (!WritePayload(kLanguagePayloadType, file.id, Destination(volumePath, file.name), ""))
      return false;
  }
  return true;
}

void CInstallDlg::FailureEnding(UINT_PTR nIDEvent) {
  // Every failure ending counts as a failed copy, so that the Language dialog asks again.
  g_bLastCopyFailed = 1;
  End(IDCANCEL);
  StopTimer(nIDEvent);
  g_protocol.context.control.Set("stop");
  SendControl(g_protocol);
  ui::ShowMessage(hwnd(), "Please check hard drives.", ui::BoxKind::Plain);
}

}  // namespace quenby
