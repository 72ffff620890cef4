// The Drive Mapping group's Connect and Disconnect: what the lists and the drive letters say
// is wanted, and the messages. How the connection is made and removed is decided in
// host/drive_mapping.h.
#include "app/finder_dlg.h"
#include "app/login_dlg.h"
#include "host/drive_mapping.h"
#include "host/windows_version.h"
#include "state/process_state.h"
#include "ui/message_box.h"

namespace quenby {
namespace {

// The first selected row from `top`, the list's top visible row, to its end; a selected row
// scrolled out above is not seen. -1 when there is none.
int FirstSelectedRow(const ui::ListView& list, int top) {
  for (int row = top; row < list.RowCount(); ++row)
    if (list.IsSelected(row)) return row;
  return -1;
}

// The Login dialog in its share purpose. It ends alike on OK and Cancel; after Cancel the
// fields keep the empty texts Connect gave them.
Credentials AskShareLogin() {
  CLoginDlg login;
  login.DoModal();
  return {g_protocol.context.user.str(), g_protocol.context.password.str()};
}

// The domain of the device that `selected_ip` names; empty when it does not answer.
std::string AskDeviceDomain() {
  g_protocol.context.domain.Clear();
  QueryDomain(g_protocol);
  return g_protocol.context.domain.str();
}

}  // namespace

void CFinderDlg::OnConnect() {
  const int device_top = m_deviceList.TopRow();
  const int volume_top = m_volumeList.TopRow();
  g_bAdminLogin = 0;
  g_protocol.context.user.Clear();
  g_protocol.context.password.Clear();
  std::string version;
  DescribeWindowsVersion(version);

  const int device_row = FirstSelectedRow(m_deviceList, device_top);
  std::string device_name;
  if (device_row >= 0) {
    g_szDeviceAddress.Set(m_deviceList.Cell(device_row, 1));
    device_name = DeviceNameOfRow(device_row);
  }
  const int volume_row = FirstSelectedRow(m_volumeList, volume_top);
  // Without a device row there is no device name to connect to either.
  if (volume_row < 0 || device_row < 0) {
    ui::ShowMessage(hwnd(), "Please select a device in the above section.", ui::BoxKind::Warning);
    return;
  }
  const int letter = m_driveLetters.Selected();
  if (letter < 0) return;

  const ConnectRequest request{DriveNameOf(m_driveLetters.Row(letter)), device_name,
                               VolumeNameOfRow(volume_row), version};
  if (!ConnectDrive(request, NetworkConnectionsInUse(), {AskShareLogin, AskDeviceDomain})) {
    ui::ShowMessage(hwnd(), "Failed to map drive.", ui::BoxKind::Error);
    return;
  }
  ui::ShowMessage(hwnd(), "Successfully mapped drive.", ui::BoxKind::Confirm);
  ShowNewConnections(device_row, HostMatch::kExact);
}

void CFinderDlg::OnDisconnect() {
  const int device_top = m_deviceList.TopRow();
  const int volume_top = m_volumeList.TopRow();
  std::string text;
  const int volume_row = FirstSelectedRow(m_volumeList, volume_top);
  if (volume_row >= 0) {
    text = m_volumeList.Cell(volume_row, 1);
  } else {
    const int letter = m_driveLetters.Selected();
    if (letter < 0) return;
    text = m_driveLetters.Row(letter);
  }
  if (!DisconnectDrive(text, NetworkConnectionsInUse())) {
    ui::ShowMessage(hwnd(),
                    "Unable to disconnect this drive.\nPlease select a drive to disconnect and "
                    "verify that the drive is not being accessed.",
                    ui::BoxKind::Error);
    return;
  }
  ui::ShowMessage(hwnd(), "Successfully unmapped drive.", ui::BoxKind::Confirm);
  ShowNewConnections(device_top, HostMatch::kIgnoringCase);
}

void CFinderDlg::ShowNewConnections(int start_row, HostMatch host_match) {
  ScanMappedDrives(g_driveTable, NetworkDrivesInUse());
  FillDriveLetters();
  const int row = FirstSelectedRow(m_deviceList, start_row);
  if (row < 0) return;
  m_volumeList.DeleteAllRows();
  ShowDeviceVolumes(DeviceNameOfRow(row), m_deviceList.Cell(row, 1), host_match);
}

}  // namespace quenby
