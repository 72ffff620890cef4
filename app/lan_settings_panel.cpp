// The LAN group: the Receive DHCP choice and Apply, which checks the address controls, logs in to
// the device as its administrator and sends the change.
#include "app/device_addresses.h"
#include "app/finder_dlg.h"
#include "app/login_dlg.h"
#include "host/first_try_password.h"
#include "protocol/address_rules.h"
#include "protocol/message.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {

namespace {

using ui::BoxKind;
using ui::ShowMessage;

// The administrator's user name is fixed; the first try uses the password setting.
void WriteDefaultCredentials() {
  g_protocol.context.user.Set("admin");
  std::string password = LoadFirstTryPassword();
  g_protocol.context.password.Set(password);
  password.assign(password.size(), '\0');
}

}  // namespace

void CFinderDlg::OnSelchangeDhcp() {
  const int selected = m_receiveDhcp.Selected();
  if (selected < 0) return;
  const bool dhcp = m_receiveDhcp.Row(selected) == "Enable";
  m_ipAddress.Enable(!dhcp);
  m_gateway.Enable(!dhcp);
  m_netmask.Enable(!dhcp);
}

bool CFinderDlg::CheckAddressControl(AddressField field, const ui::IpAddressControl& control) {
  const auto fault = CheckAddress(field, control.GetOctets(), control.IsBlank());
  if (!fault) return true;
  ShowMessage(hwnd(), fault->message, BoxKind::AddressError);
  control.FocusField(fault->octet);
  return false;
}

bool CFinderDlg::LoginAsAdministrator(CLoginDlg& login) {
  if (Login(g_protocol)) return true;
  login.DoModal();  // OK leaves what was typed in the request fields, Cancel what was there
  if (Login(g_protocol)) return true;
  ShowMessage(hwnd(), "Wrong administrator password input!", BoxKind::Error);
  return false;
}

void CFinderDlg::OnApply() {
  g_bAdminLogin = 1;
  CLoginDlg login;
  if (m_bDeviceChosen == 0) {
    ShowMessage(hwnd(), "Please select a device in the above section.", BoxKind::Error);
    return;
  }
  const int selected = m_receiveDhcp.Selected();
  if (selected < 0) return;
  RequestContext& context = g_protocol.context;

  if (m_receiveDhcp.Row(selected) == "Enable") {
    WriteDefaultCredentials();
    if (!LoginAsAdministrator(login)) return;
    if (!SetDhcp(g_protocol)) {
      ShowMessage(hwnd(), "Set to dhcp client fail.", BoxKind::Error);
      return;
    }
    ShowMessage(hwnd(), "DHCP client enabled.", BoxKind::Confirm);
    for (const ui::IpAddressControl* control : {&m_ipAddress, &m_netmask, &m_gateway}) {
      control->Clear();
      control->Enable(true);
    }
    m_bDeviceChosen = 0;
    RefillDeviceList();
    return;
  }

  if (m_ipAddress.IsBlank()) {
    ShowMessage(hwnd(), "Please input IP address!", BoxKind::Warning);
    return;
  }
  if (m_netmask.IsBlank()) {
    ShowMessage(hwnd(), "Please input net mask address!", BoxKind::Warning);
    return;
  }
  const Octets ip = m_ipAddress.GetOctets();
  if (ip == kLoopbackAddress) {
    ShowMessage(hwnd(), kLoopbackMessage, BoxKind::Warning);
    return;
  }
  if (!CheckAddressControl(AddressField::IpAddress, m_ipAddress)) return;
  context.ip.Set(AddressText(ip));
  if (!CheckAddressControl(AddressField::Netmask, m_netmask)) return;
  context.netmask.Set(AddressText(m_netmask.GetOctets()));
  if (!CheckAddressControl(AddressField::Gateway, m_gateway)) return;
  const Octets gateway = m_gateway.GetOctets();
  // Only a blank control reads as all zero here: a typed 0.0.0.0 has failed its check.
  context.gateway.Set(IsZeroAddress(gateway) ? "" : AddressText(gateway));

  WriteDefaultCredentials();
  if (!LoginAsAdministrator(login)) return;
  SetStaticAddress(g_protocol);  // the rediscovery shows where the device answers now
  m_ipAddress.Clear();
  m_netmask.Clear();
  m_gateway.Clear();
  RefillDeviceList();
}

}  // namespace quenby
