#include "install/language_dlg.h"

#include "install/add_on_timing.h"
#include "install/device_status.h"
#include "install/install_dlg.h"
#include "install/payload_catalogue.h"
#include "install/restart_dlg.h"
#include "install/web_page.h"
#include "install/write_payload.h"
#include "state/add_on_state.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {

namespace {

constexpr int kQueryAttempts = 10;
constexpr const char* kFirmwareMessage =
    "This codepage does not supported in this firmware.\n"
    "Please download the latest firmware from the support link.";

bool NeedsExtendedCodepages(int row) {
  return row >= 3 && row <= 5;
}

}  // namespace

CLanguageDlg::CLanguageDlg() : Dialog(IDD_LANGUAGE) {
  messages().OnClose([this] { return OnClose(); });
  messages().OnCommand(IDC_LANGUAGE_LIST, CBN_SELCHANGE, [this] { OnSelchangeLanguage(); });
}

void CLanguageDlg::DoDataExchange(ui::DataExchange& exchange) {
  exchange.Bind(IDC_LANGUAGE_LIST, m_language);
}

bool CLanguageDlg::OnInitDialog() {
  UpdateData(false);
  for (const LanguageRow& row : PayloadCatalogue()) m_language.Add(row.text);

  const int status = AskDiskStatus();
  g_bExtendedCodepages = 0;
  if (status == 5) {
    g_bExtendedCodepages = 1;
    g_protocol.context.ideok.Set("3");
  }
  const int usable = status == 5 ? 3 : status;
  if (usable != 3) {
    const char* message = "Multi-language options are not supported on this device.";
    if (usable == 1)
      message =
          "No hard drives were detected.\n"
          "Please verify that the hard drives are properly connected before continuing.";
    else if (usable == 2)
      message = "Please format hard drive.";
    else if (usable == 4)
      message = "This device supports Unicode.";
    ui::ShowMessage(hwnd(), message, ui::BoxKind::Plain);
    if (usable == 2) OpenDeviceWebPage(g_szDeviceAddress.view());  // where the disk is formatted
    g_bFlowAbandoned = 1;
    End(IDOK);
    return true;
  }
  SelectDeviceCodepage();
  return true;
}

int CLanguageDlg::AskDiskStatus() {
  int status = 0;
  for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
    g_protocol.context.ideok.Clear();
    QueryIdeok(g_protocol);
    Sleep(AddOnTimingInUse().language_query_pause_ms);
    status = StatusNumber(g_protocol.context.ideok.view());
    if (status >= 1 && status <= 5) break;
  }
  return status;
}

void CLanguageDlg::SelectDeviceCodepage() {
  std::optional<int> row;
  for (int attempt = 0; attempt < kQueryAttempts && !row; ++attempt) {
    g_protocol.context.codepage.Clear();
    QueryCodepage(g_protocol);
    Sleep(AddOnTimingInUse().language_query_pause_ms);
    row = LanguageRowOfCodepage(g_protocol.context.codepage.view());
  }
  m_language.Select(row.value_or(2));  // "Western European" for any other code page
}

void CLanguageDlg::OnSelchangeLanguage() {
  if (g_bExtendedCodepages == 0 && NeedsExtendedCodepages(m_language.Selected()))
    ui::ShowMessage(hwnd(), kFirmwareMessage, ui::BoxKind::Plain);
}

void CLanguageDlg::OnOK() {
  g_nLanguageRow = m_language.Selected();
  if (g_nLanguageRow < 0) return;
  if (g_bExtendedCodepages == 0 && NeedsExtendedCodepages(g_nLanguageRow)) {
    ui::ShowMessage(hwnd(), kFirmwareMessage, ui::BoxKind::Plain);
    return;
  }
  Dialog::OnOK();
  CInstallDlg().DoModal();
  if (g_bLastCopyFailed == 1) {
    CLanguageDlg().DoModal();  // asks the device again; the user may try again or cancel
  } else {
    CRestartDlg().DoModal();
  }
}

void CLanguageDlg::OnCancel() {
  g_bFlowAbandoned = 1;
  End(IDCANCEL);
}

bool CLanguageDlg::OnClose() {
  g_bFlowAbandoned = 1;
  return false;  // the default close ends the dialog through Cancel
}

}  // namespace quenby
