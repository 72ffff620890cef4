// The Drive Mapping group's Connect and Disconnect: what the lists and the drive letters say
// is wanted, and the messages. How the connection is made and removed is decided in
// host/drive_mapping.h.
#include "app/finder_dlg.h"
#include "app/login_dlg.h"
#include "app/process_state.h"
#include "host/drive_mapping.h"
#include "host/windows_version.h"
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
  const int deviceTop = m_deviceList.TopRow();
  const int volumeTop = m_volumeList.TopRow();
  g_bAdminLogin = 0;
  g_protocol.context.user.Clear();
  g_protocol.context.password.Clear();
  std::string version;
  DescribeWindowsVersion(version);

  const int deviceRow = FirstSelectedRow(m_deviceList, deviceTop);
  std::string deviceName;
  if (deviceRow >= 0) {
    g_szDeviceAddress.Set(m_deviceList.Cell(deviceRow, 1));
    deviceName = m_deviceList.Cell(deviceRow, 0);
  }
  const int volumeRow = FirstSelectedRow(m_volumeList, volumeTop);
  // Without a device row there is no device name to connect to either.
  if (volumeRow < 0 || deviceRow < 0) {
    ui::ShowMessage(hwnd(), "Please select a device in the above section.", ui::BoxKind::Warning);
    return;
  }
  const int letter = m_driveLetters.Selected();
  if (letter < 0) return;

  const ConnectRequest request{DriveNameOf(m_driveLetters.Row(letter)), deviceName,
                               m_volumeList.Cell(volumeRow, 0), version};
  if (!ConnectDrive(request, NetworkConnectionsInUse(), {AskShareLogin, AskDeviceDomain})) {
    ui::ShowMessage(hwnd(), "Failed to map drive.", ui::BoxKind::Error);
    return;
  }
  ui::ShowMessage(hwnd(), "Successfully mapped drive.", ui::BoxKind::Confirm);
  ShowNewConnections(deviceRow, HostMatch::kExact);
}

void CFinderDlg::OnDisconnect() {
  const int deviceTop = m_deviceList.TopRow();
  const int volumeTop = m_volumeList.TopRow();
  std::string text;
  const int volumeRow = FirstSelectedRow(m_volumeList, volumeTop);
  if (volumeRow >= 0) {
    text = m_volumeList.Cell(volumeRow, 1);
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
  ShowNewConnections(deviceTop, HostMatch::kIgnoringCase);
}

void CFinderDlg::ShowNewConnections(int startRow, HostMatch host_match) {
  ScanMappedDrives(g_driveTable, NetworkDrivesInUse());
  FillDriveLetters();
  const int row = FirstSelectedRow(m_deviceList, startRow);
  if (row < 0) return;
  m_volumeList.DeleteAllRows();
  ShowDeviceVolumes(m_deviceList.Cell(row, 0), m_deviceList.Cell(row, 1), host_match);
}

}  // namespace quenby
