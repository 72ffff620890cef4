// The Language and BitTorrent buttons (hidden in the product): the add-on installations.
#include "app/finder_dlg.h"
#include "install/add_on_timing.h"
#include "install/device_status.h"
#include "install/install_dlg.h"
#include "install/language_dlg.h"
#include "install/payload_catalogue.h"
#include "install/restart_dlg.h"
#include "install/web_page.h"
#include "state/add_on_state.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {

namespace {

constexpr int kStatusAttempts = 15;
constexpr int kSupportAttempts = 15;

}  // namespace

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
  RequestContext& context = g_protocol.context;
  const AddOnTiming& timing = AddOnTimingInUse();
  int status = 0;
  for (int attempt = 0; attempt < kStatusAttempts; ++attempt) {
    context.ideok.Clear();
    const int answered = QueryIdeok(g_protocol);
    Sleep(timing.bt_status_pause_ms);
    status = StatusNumber(context.ideok.view());
    if ((status >= 1 && status <= 4) || (status == 5 && answered == 1)) break;
  }
  if (status >= 3 && status <= 5) {
    context.ideok.Set("3");
    status = 3;
  }

  context.bt_firmware.Clear();
  const int answered = QueryBtFirmware(g_protocol);
  Sleep(timing.bt_first_support_pause_ms);
  if (!(StatusNumber(context.bt_firmware.view()) == 2 && answered == 1)) {
    for (int attempt = 0; attempt < kSupportAttempts; ++attempt) {
      context.bt_firmware.Clear();
      QueryBtFirmware(g_protocol);
      Sleep(timing.bt_support_pause_ms);
      if (StatusNumber(context.bt_firmware.view()) == 1) break;
    }
  }
  const bool supported = StatusNumber(context.bt_firmware.view()) == 1;

  if (status == 1) {
    ui::ShowMessage(hwnd(),
                    "No hard drives were detected.\n"
                    "Please verify that the hard drives are properly connected before continuing.",
                    ui::BoxKind::Plain);
  } else if (status == 2) {
    ui::ShowMessage(hwnd(), "Please format hard drive.", ui::BoxKind::Plain);
    OpenDeviceWebPage(g_szDeviceAddress.view());  // where the disk is formatted
  } else if (status == 3 && supported) {
    return 1;
  } else {
    ui::ShowMessage(hwnd(), "BitTorrent does not supported on this device now.",
                    ui::BoxKind::Plain);
  }
  g_bFlowAbandoned = 1;
  return 0;
}

}  // namespace quenby
