// The Login dialog: asks for a user name and a password and leaves them in the request fields
// `user` and `password`. g_bAdminLogin tells which flow opened it: the LAN settings change (the
// device administrator, "admin") or Connect (a share login).
#pragma once

#include <string>

#include "resources/resource_ids.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace quenby {

// Longest user name and password the dialog takes and the device fields carry.
inline constexpr std::size_t kLoginTextLimit = 16;

class CLoginDlg : public ui::Dialog {
 public:
  // Owned by the main dialog, which takes no input while it runs.
  CLoginDlg() : Dialog(IDD_LOGIN) {}

 private:
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnInitDialog() override;
  // Copies both texts into the request fields and ends the dialog as Cancel does.
  void OnOK() override;

  ui::Control m_userNameEdit;
  std::string m_userName;
  std::string m_password;
};

}  // namespace quenby
