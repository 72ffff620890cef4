#include "install/language_dlg.h"

#include "install/add_on_checks.h"
#include "install/add_on_timing.h"
#include "install/install_dlg.h"
#include "install/payload_catalogue.h"
#include "install/restart_dlg.h"
#include "install/web_page.h"
#include "install/write_payload.h"
#include "state/add_on_state.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {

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

  const LanguageCheck check =
      CheckLanguageDevice(g_protocol, AddOnTimingInUse(), [](unsigned ms) { Sleep(ms); });
  g_bExtendedCodepages = check.extended ? 1 : 0;
  if (check.message != nullptr) {
    ui::ShowMessage(hwnd(), check.message, ui::BoxKind::Plain);
    if (check.open_web_page) OpenDeviceWebPage(g_szDeviceAddress.view());
    g_bFlowAbandoned = 1;
    End(IDOK);
    return true;
  }
  m_language.Select(check.row);
  return true;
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
