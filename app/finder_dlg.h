// The main dialog: the device list, the LAN settings panel and the drive-mapping panel. Its
// message table routes every message it handles; the panels' handlers live in their own files.
#pragma once

#include <string>

#include "app/login_dlg.h"
#include "host/drive_table.h"
#include "protocol/address_rules.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace quenby {

class CFinderDlg : public ui::Dialog {
 public:
  CFinderDlg();
  ~CFinderDlg() override;

  // Discovers the devices again and refills the device list.
  void OnRefresh();
  // Refills the drop-down list of drive letters from the drive table.
  void FillDriveLetters();

  // The value `valueName` (empty: the default value) of `subkey` under `root`.
  static std::string ReadRegistryString(HKEY root, const char* subkey, const char* valueName);

 private:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& exchange) override;

  bool OnSysCommand(WPARAM command);
  bool OnPaint();
  void OnExit();
  bool OnClose();
  void OnAbout();

  // The window moved to a screen of another scale: the icon and the lists' columns follow it.
  void OnDpiChanged(int dpi);
  // Shows the 32-pixel icon at `dpi`, scaled when that is not 96 DPI.
  void ShowIcon(int dpi);
  HICON ShownIcon() const { return m_hScaledIcon != nullptr ? m_hScaledIcon : m_hIcon; }

  // The device list panel.
  void SetUpLists();
  // Sets the columns of both lists to their widths at `dpi`.
  void ScaleListColumns(int dpi);
  LRESULT OnClickDeviceList();
  void ChooseDeviceRow(int row);
  void EnableSubnetButtons(bool enabled);
  // The lists show names with their control bytes masked; the names to act on are the record's
  // and the VolumeList's as the device sent them. Empty when the row names none.
  std::string DeviceNameOfRow(int row) const;
  std::string VolumeNameOfRow(int row) const;
  // Lists the chosen device's volumes, each with the drive letter it is mapped to.
  void ShowDeviceVolumes(const std::string& name, const std::string& ip,
                         HostMatch host_match = HostMatch::kIgnoringCase);

  // After a device has changed or gone: the drive letters scanned and listed again, the devices
  // discovered again, none chosen.
  void RebuildAfterDeviceChange();
  // Empties both lists and discovers the devices again; the chosen device stays chosen.
  void RefillDeviceList();
  void DeleteListRows();
  // Discovers the devices, the Refresh button greyed meanwhile, and lists them in table order.
  void ListDiscoveredDevices();

  // The LAN settings panel (lan_settings_panel.cpp).
  void OnSelchangeDhcp();
  void OnApply();
  // Shows the first rule the control breaks and puts the focus into that octet's field.
  bool CheckAddressControl(AddressField field, const ui::IpAddressControl& control);
  // Logs in with the request's user and password, asking once with the Login dialog.
  bool LoginAsAdministrator(CLoginDlg& login);

  // The drive-mapping panel (drive_mapping_commands.cpp).
  void OnConnect();
  void OnDisconnect();
  // After a connection was made or removed: the drive letters and the volume list of the
  // selected device row (searched from `start_row`) again, without asking the device.
  void ShowNewConnections(int start_row, HostMatch host_match);

  // The add-on buttons (add_on_buttons.cpp).
  void OnLanguage();
  void OnBitTorrent();
  int CheckBitTorrentSupport();

  // The web configuration launcher (web_configuration.cpp).
  void OnConfiguration();
  int WaitDeviceReachable();

  ui::Button m_language;
  ui::Button m_configuration;
  ui::Button m_disconnect;
  ui::Button m_connect;
  ui::ComboBox m_receiveDhcp;
  ui::ComboBox m_driveLetters;
  ui::ListView m_volumeList;
  ui::ListView m_deviceList;
  ui::Button m_refresh;
  ui::IpAddressControl m_ipAddress;
  ui::IpAddressControl m_netmask;
  ui::IpAddressControl m_gateway;

  int m_bDeviceChosen = 0;        // 1 from a click on a device row until the list is refilled
  HICON m_hIcon;                  // shared: the system keeps it
  HICON m_hScaledIcon = nullptr;  // made for the window's DPI, destroyed by the window
};

}  // namespace quenby
