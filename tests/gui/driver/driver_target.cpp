// A small dialog with the window program's title and some of its control kinds and ids, for
// developing and testing the GUI driver without the program itself. Each thing it does shows
// in a control the driver can read: mouse clicks on the list are counted apart from selection
// changes, so a test tells a click from a keyboard selection.
#include <windows.h>
// after windows.h, whose types it uses
#include <commctrl.h>

#include <cstdio>
#include <iterator>

#include "tests/gui/driver/driver_target_ids.h"

namespace {

// The background a screenshot test looks for.
const COLORREF kBackground = RGB(0, 98, 147);

// How long a click on a row keeps the handler busy, as the program's network query does: the
// driver must wait for the handler, not for a guess.
const DWORD kRowClickWork = 700;

struct DeviceRow {
  const char* name;
  const char* ip;
  const char* netmask;
  const char* gateway;
};

const DeviceRow kRows[] = {
    {"VELTROW-A", "10.77.1.10", "255.255.255.0", "10.77.1.1"},
    {"VELTROW-B", "10.77.1.11", "255.255.255.0", "10.77.1.1"},
    {"VELTROW-C", "10.77.1.12", "255.255.0.0", ""},
};

struct Note {
  int button;
  const char* caption;
  const char* text;
  UINT style;
};

const Note kNotes[] = {
    {IDC_REFRESH, "Error", "No device answered.", MB_OK | MB_ICONSTOP},
    {IDC_APPLY, "Warning", "The gateway is not on the device's subnet.",
     MB_OK | MB_ICONEXCLAMATION},
    {IDC_CONFIGURATION, "Veltrow Quenby Utility", "Settings saved.\nRestart the device.",
     MB_OK | MB_ICONINFORMATION},
    {IDC_DISCONNECT, "Confirm", "Disconnect the drive?", MB_YESNO | MB_ICONQUESTION},
    {IDC_PLAIN_NOTE, "Veltrow Quenby Utility", "Nothing to do.", MB_OK},
};

HBRUSH g_background = nullptr;
int g_clicks = 0;
int g_changes = 0;

void ShowCount(HWND dialog, int id, const char* word, int count) {
  char text[40];
  std::snprintf(text, sizeof text, "%s %d", word, count);
  SetDlgItemTextA(dialog, id, text);
}

void FillDeviceList(HWND list) {
  const char* headings[] = {"Name", "IP", "Netmask", "Gateway"};
  const int widths[] = {110, 100, 100, 90};
  for (int column = 0; column < 4; ++column) {
    LVCOLUMNA heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH;
    heading.pszText = const_cast<char*>(headings[column]);
    heading.cx = widths[column];
    SendMessageA(list, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&heading));
  }
  for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) {
    const char* cells[] = {kRows[row].name, kRows[row].ip, kRows[row].netmask, kRows[row].gateway};
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(cells[0]);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    for (int column = 1; column < 4; ++column) {
      item.iSubItem = column;
      item.pszText = const_cast<char*>(cells[column]);
      SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    }
  }
}

// A mouse click on a row puts its address in the address control, as the program does.
void OnDeviceClick(HWND dialog, const NMITEMACTIVATE& click) {
  Sleep(kRowClickWork);
  ShowCount(dialog, IDC_CLICK_COUNT, "clicks", ++g_clicks);
  if (click.iItem < 0 || click.iItem >= static_cast<int>(std::size(kRows))) return;
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::sscanf(kRows[click.iItem].ip, "%u.%u.%u.%u", &a, &b, &c, &d);
  SendDlgItemMessageA(dialog, IDC_DEVICE_IP, IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(dialog, IDC_ABOUT_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_APPLICATION)), 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, LOWORD(wparam));
      return TRUE;
  }
  return FALSE;
}

void OnInitDialog(HWND dialog) {
  FillDeviceList(GetDlgItem(dialog, IDC_DEVICE_LIST));
  for (const char* workgroup : {"WORKGROUP", "OFFICE", "HOME"})
    SendDlgItemMessageA(dialog, IDC_WORKGROUP, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(workgroup));
  HMENU system_menu = GetSystemMenu(dialog, FALSE);
  AppendMenuA(system_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(system_menu, MF_STRING, IDM_TARGET_ABOUT, "&About Quenby...");
}

void OnCommand(HWND dialog, int id, int code) {
  for (const Note& note : kNotes) {
    if (note.button != id) continue;
    MessageBoxA(dialog, note.text, note.caption, note.style);
    return;
  }
  switch (id) {
    case IDC_CONNECT:
      EnableWindow(GetDlgItem(dialog, IDC_DISCONNECT), TRUE);
      break;
    case IDC_ABOUT:
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TARGET_ABOUT), dialog,
                      AboutProc, 0);
      break;
    case IDC_WORKGROUP:
      if (code == CBN_SELCHANGE) ShowCount(dialog, IDC_SELECTION_COUNT, "changes", ++g_changes);
      break;
    case IDC_EXIT:
      EndDialog(dialog, 3);
      break;
    case IDCANCEL:
      EndDialog(dialog, 5);
      break;
  }
}

INT_PTR CALLBACK MainProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog);
      return TRUE;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(g_background);
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) != IDM_TARGET_ABOUT) return FALSE;
      OnCommand(dialog, IDC_ABOUT, 0);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->idFrom != IDC_DEVICE_LIST || header->code != static_cast<UINT>(NM_CLICK))
        return FALSE;
      OnDeviceClick(dialog, *reinterpret_cast<const NMITEMACTIVATE*>(lparam));
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES};
  InitCommonControlsEx(&controls);
  g_background = CreateSolidBrush(kBackground);
  const INT_PTR status =
      DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_TARGET_MAIN), nullptr, MainProc, 0);
  DeleteObject(g_background);
  return static_cast<int>(status);
}
