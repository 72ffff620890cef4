// The "Network Storage Device" group: the device list, its refresh and the click that chooses
// the device every other action works on.
#include <windows.h>

#include <commctrl.h>

#include <iterator>
#include <vector>

#include "app/device_addresses.h"
#include "app/finder_dlg.h"
#include "protocol/discovery.h"
#include "protocol/printable_text.h"
#include "resources/resource_ids.h"
#include "state/process_state.h"
#include "ui/dpi_scale.h"
#include "ui/window_dpi.h"

namespace quenby {

namespace {

constexpr DWORD kFullRowSelect = LVS_EX_FULLROWSELECT;

// The widths are pixels at 96 DPI: at another DPI the text grows, and so must they.
struct ListColumn {
  const char* heading;
  int width;
};
constexpr ListColumn kDeviceColumns[] = {
    {"Name", 94}, {"IP", 81}, {"Netmask", 81}, {"Gateway", 81}};
constexpr ListColumn kVolumeColumns[] = {{"Volume Name", 120}, {"Location", 100}};

}  // namespace

void CFinderDlg::SetUpLists() {
  m_deviceList.SetExtendedStyle(kFullRowSelect);
  m_volumeList.SetExtendedStyle(kFullRowSelect);
  for (std::size_t column = 0; column < std::size(kDeviceColumns); ++column)
    m_deviceList.InsertColumn(static_cast<int>(column), kDeviceColumns[column].heading, 0);
  for (std::size_t column = 0; column < std::size(kVolumeColumns); ++column)
    m_volumeList.InsertColumn(static_cast<int>(column), kVolumeColumns[column].heading, 0);
  ScaleListColumns(ui::WindowDpi(hwnd()));
  ScanMappedDrives(g_driveTable, NetworkDrivesInUse());
  FillDriveLetters();
  OnRefresh();
  m_bDeviceChosen = 0;
}

void CFinderDlg::ScaleListColumns(int dpi) {
  for (std::size_t column = 0; column < std::size(kDeviceColumns); ++column)
    m_deviceList.SetColumnWidth(static_cast<int>(column),
                                ui::ScaledPixels(kDeviceColumns[column].width, dpi));
  for (std::size_t column = 0; column < std::size(kVolumeColumns); ++column)
    m_volumeList.SetColumnWidth(static_cast<int>(column),
                                ui::ScaledPixels(kVolumeColumns[column].width, dpi));
}

void CFinderDlg::OnRefresh() {
  DeleteListRows();
  m_ipAddress.Clear();
  m_netmask.Clear();
  m_gateway.Clear();
  ListDiscoveredDevices();
  m_bDeviceChosen = 0;
}

void CFinderDlg::RebuildAfterDeviceChange() {
  ScanMappedDrives(g_driveTable, NetworkDrivesInUse());
  FillDriveLetters();
  OnRefresh();
  m_bDeviceChosen = 0;
}

void CFinderDlg::RefillDeviceList() {
  DeleteListRows();
  ListDiscoveredDevices();
}

void CFinderDlg::DeleteListRows() {
  m_deviceList.DeleteAllRows();
  m_volumeList.DeleteAllRows();
}

void CFinderDlg::ListDiscoveredDevices() {
  m_refresh.Enable(false);
  DiscoverDevices(g_protocol.session, g_protocol.devices, 3, 3);
  m_refresh.Enable(true);
  int row = 0;
  for (const DeviceRecord& record : g_protocol.devices.records()) {
    // Every text of a record came from the network: none is shown with its control bytes.
    m_deviceList.InsertRow(row, "");
    m_deviceList.SetCell(row, 0, Printable(record.name));
    m_deviceList.SetCell(row, 1, record.ip);
    m_deviceList.SetCell(row, 2, Printable(record.netmask));
    m_deviceList.SetCell(row, 3, Printable(record.gateway));
    ++row;
  }
}

LRESULT CFinderDlg::OnClickDeviceList() {
  m_bDeviceChosen = 1;
  m_deviceList.Focus();
  for (int row = m_deviceList.TopRow(); row < m_deviceList.RowCount(); ++row) {
    if (m_deviceList.IsSelected(row)) ChooseDeviceRow(row);
  }
  return 0;
}

void CFinderDlg::ChooseDeviceRow(int row) {
  const std::string ip = m_deviceList.Cell(row, 1);
  g_protocol.context.selected_ip.Set(ip);
  m_ipAddress.SetOctets(StandardAddressOctets(ip));

  const DeviceRecord* record = g_protocol.devices.FindByIp(ip);
  if (record) {
    const bool dhcp = record->dhcp == "1";
    m_receiveDhcp.Select(dhcp ? 1 : 0);
    m_ipAddress.Enable(!dhcp);
    m_gateway.Enable(!dhcp);
    m_netmask.Enable(!dhcp);
  }
  m_netmask.SetOctets(StandardAddressOctets(m_deviceList.Cell(row, 2)));

  // The buttons that reach the device over SMB or HTTP need it in the PC's own subnet. A row
  // with no record has no interface to compare with: nothing to reach it through.
  if (record) {
    const Octets local = AddressOctets(g_protocol.session.local_ip[record->iface]);
    EnableSubnetButtons(SameSubnet(m_ipAddress.GetOctets(), m_netmask.GetOctets(), local));
  } else {
    EnableSubnetButtons(false);
  }

  const Octets gateway = AddressOctets(m_deviceList.Cell(row, 3));
  if (IsZeroAddress(gateway)) {
    m_gateway.Clear();
  } else {
    m_gateway.SetOctets(gateway);
  }

  QueryVolumes(g_protocol);  // a device that does not answer shows no volumes
  m_volumeList.DeleteAllRows();
  m_volumeList.Redraw();
  g_szDeviceAddress.Set(ip);
  ShowDeviceVolumes(DeviceNameOfRow(row), ip);
}

std::string CFinderDlg::DeviceNameOfRow(int row) const {
  const DeviceRecord* record = g_protocol.devices.FindByIp(m_deviceList.Cell(row, 1));
  return record ? record->name : std::string();
}

std::string CFinderDlg::VolumeNameOfRow(int row) const {
  // The volume list's rows are the VolumeList's entries, in order.
  const std::vector<VolumeEntry>& volumes = g_protocol.volumes.entries();
  if (row < 0 || static_cast<std::size_t>(row) >= volumes.size()) return {};
  return volumes[static_cast<std::size_t>(row)].name;
}

void CFinderDlg::EnableSubnetButtons(bool enabled) {
  m_connect.Enable(enabled);
  m_disconnect.Enable(enabled);
  m_configuration.Enable(enabled);
  m_language.Enable(enabled);
}

void CFinderDlg::ShowDeviceVolumes(const std::string& name, const std::string& ip,
                                   HostMatch host_match) {
  int row = 0;
  for (const VolumeEntry& volume : g_protocol.volumes.entries()) {
    m_volumeList.InsertRow(row, Printable(volume.name));
    const std::string location = VolumeLocation(g_driveTable, name, ip, volume.name, host_match);
    if (!location.empty()) m_volumeList.SetCell(row, 1, location);
    ++row;
  }
}

}  // namespace quenby
