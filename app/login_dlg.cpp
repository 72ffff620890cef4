#include "app/login_dlg.h"

#include "host/windows_version.h"
#include "state/process_state.h"

namespace quenby {

void CLoginDlg::DoDataExchange(ui::DataExchange& exchange) {
  exchange.Bind(IDC_USER_NAME, m_userNameEdit);
  exchange.Text(IDC_USER_NAME, m_userName, kLoginTextLimit);
  exchange.Text(IDC_PASSWORD, m_password, kLoginTextLimit);
}

bool CLoginDlg::OnInitDialog() {
  UpdateData(false);
  if (g_bAdminLogin == 1) {
    m_userName = "admin";
    UpdateData(false);
    m_userNameEdit.Enable(false);
    return true;
  }
  std::string version;
  DescribeWindowsVersion(version);
  if (version.find("ME") != std::string::npos || version.find("98") != std::string::npos) {
    // These systems log on to the network as the Windows user: the share login is that user's.
    char name[128] = {};
    DWORD size = sizeof name;
    if (!GetUserNameA(name, &size)) name[0] = '\0';
    name[sizeof name - 1] = '\0';
    m_userName = name;
    // A name the field cannot hold whole would log on as somebody else: the user types one.
    if (m_userName.size() > kLoginTextLimit) m_userName.clear();
    UpdateData(false);
    // With no name to offer, the user types one.
    m_userNameEdit.Enable(m_userName.empty());
    return true;
  }
  m_userName.clear();
  UpdateData(false);
  m_userNameEdit.Enable(true);
  return true;
}

void CLoginDlg::OnOK() {
  UpdateData(true);
  // Both are at most 16 characters, so they fit the fields whole.
  g_protocol.context.user.Set(m_userName);
  g_protocol.context.password.Set(m_password);
  End(IDCANCEL);
}

}  // namespace quenby
