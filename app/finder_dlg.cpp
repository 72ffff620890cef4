#include "app/finder_dlg.h"

#include <commctrl.h>

#include "app/about_dlg.h"
#include "resources/resource_ids.h"
#include "state/process_state.h"
#include "ui/dpi_scale.h"
#include "ui/window_dpi.h"

namespace quenby {

namespace {

constexpr int kIconPixels = 32;  // the icon's one image

}  // namespace

CFinderDlg::CFinderDlg()
    : Dialog(IDD_FINDER),
      m_hIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_QUENBY))) {
  ui::MessageTable& table = messages();
  table.OnSysCommand([this](WPARAM command) { return OnSysCommand(command); });
  table.OnPaint([this] { return OnPaint(); });
  table.OnMessage(WM_QUERYDRAGICON, [this](WPARAM, LPARAM) -> std::optional<LRESULT> {
    return reinterpret_cast<LRESULT>(ShownIcon());  // the cursor while the minimised window moves
  });
  table.OnMessage(WM_DPICHANGED, [this](WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    OnDpiChanged(LOWORD(wparam));
    return std::nullopt;  // the system scales the dialog and its controls itself
  });
  table.OnCommand(IDC_EXIT, BN_CLICKED, [this] { OnExit(); });
  table.OnNotify(IDC_DEVICE_LIST, NM_CLICK, [this](const NMHDR&) { return OnClickDeviceList(); });
  table.OnCommand(IDC_APPLY, BN_CLICKED, [this] { OnApply(); });
  table.OnCommand(IDC_CONFIGURATION, BN_CLICKED, [this] { OnConfiguration(); });
  table.OnClose([this] { return OnClose(); });
  table.OnCommand(IDC_REFRESH, BN_CLICKED, [this] { OnRefresh(); });
  table.OnCommand(IDC_CONNECT, BN_CLICKED, [this] { OnConnect(); });
  table.OnCommand(IDC_DISCONNECT, BN_CLICKED, [this] { OnDisconnect(); });
  table.OnCommand(IDC_RECEIVE_DHCP, CBN_SELCHANGE, [this] { OnSelchangeDhcp(); });
  table.OnCommand(IDC_ABOUT, BN_CLICKED, [this] { OnAbout(); });
  table.OnCommand(IDC_LANGUAGE, BN_CLICKED, [this] { OnLanguage(); });
  table.OnCommand(IDC_BITTORRENT, BN_CLICKED, [this] { OnBitTorrent(); });
}

void CFinderDlg::DoDataExchange(ui::DataExchange& exchange) {
  exchange.Bind(IDC_LANGUAGE, m_language);
  exchange.Bind(IDC_CONFIGURATION, m_configuration);
  exchange.Bind(IDC_DISCONNECT, m_disconnect);
  exchange.Bind(IDC_CONNECT, m_connect);
  exchange.Bind(IDC_RECEIVE_DHCP, m_receiveDhcp);
  exchange.Bind(IDC_DRIVE_LETTERS, m_driveLetters);
  exchange.Bind(IDC_VOLUME_LIST, m_volumeList);
  exchange.Bind(IDC_DEVICE_LIST, m_deviceList);
  exchange.Bind(IDC_REFRESH, m_refresh);
  exchange.Bind(IDC_IP_ADDRESS, m_ipAddress);
  exchange.Bind(IDC_NETMASK, m_netmask);
  exchange.Bind(IDC_GATEWAY, m_gateway);
}

bool CFinderDlg::OnInitDialog() {
  SetMainWindow(hwnd());
  UpdateData(false);
  // The template cannot hold a combo box's rows; sorted, "Disable" is row 0 and "Enable" 1.
  m_receiveDhcp.Add("Disable");
  m_receiveDhcp.Add("Enable");

  if (HMENU menu = GetSystemMenu(hwnd(), FALSE)) {
    char about[128] = {};
    if (LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, about, sizeof about) > 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  ShowIcon(ui::WindowDpi(hwnd()));

  SetUpLists();
  return true;
}

CFinderDlg::~CFinderDlg() {
  if (m_hScaledIcon != nullptr) DestroyIcon(m_hScaledIcon);
}

void CFinderDlg::ShowIcon(int dpi) {
  // At 96 DPI the one loaded already.
  HICON scaled = nullptr;
  if (const int size = ui::ScaledPixels(kIconPixels, dpi); size != kIconPixels)
    scaled = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_QUENBY),
                                           IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  HICON shown = scaled != nullptr ? scaled : m_hIcon;
  SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(shown));
  SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(shown));
  // The window no longer shows the one made for the earlier DPI.
  if (m_hScaledIcon != nullptr) DestroyIcon(m_hScaledIcon);
  m_hScaledIcon = scaled;
}

void CFinderDlg::OnDpiChanged(int dpi) {
  ShowIcon(dpi);
  ScaleListColumns(dpi);
}

bool CFinderDlg::OnSysCommand(WPARAM command) {
  if ((command & 0xFFF0) != IDM_ABOUTBOX) return false;
  CAboutDlg(hwnd()).DoModal();
  return true;
}

void CFinderDlg::OnAbout() {
  CAboutDlg(hwnd()).DoModal();
}

bool CFinderDlg::OnPaint() {
  if (!IsIconic(hwnd())) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd(), &paint);
  SendMessageA(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const int icon_width = GetSystemMetrics(SM_CXICON);
  const int icon_height = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(hwnd(), &client);
  DrawIcon(dc, (client.right - client.left - icon_width + 1) / 2,
           (client.bottom - client.top - icon_height + 1) / 2, ShownIcon());
  EndPaint(hwnd(), &paint);
  return true;
}

void CFinderDlg::OnExit() {
  g_protocol.devices.Release();
  StopNetwork(g_protocol.session);
  Destroy();  // ends the modal run, and with it the program
}

bool CFinderDlg::OnClose() {
  StopNetwork(g_protocol.session);
  return false;  // the default close ends the dialog as Cancel does
}

}  // namespace quenby
