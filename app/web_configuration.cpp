// The Configuration button: opens the chosen device's web page in the PC's default browser once
// the device has answered an HTTP connection attempt.
#include <windows.h>

#include <wininet.h>

#include <optional>
#include <string>

#include "app/finder_dlg.h"
#include "host/registry_text.h"
#include "host/web_launcher.h"
#include "state/process_state.h"
#include "ui/message_box.h"
#include "ui/worker_thread.h"

namespace quenby {

namespace {

constexpr DWORD kWaitStepMs = 1000;

// The worker: tries an HTTP connection to the device named by g_szDeviceAddress and leaves its
// verdict for the check it joined. A worker that starts after its wait has ended tries nothing.
unsigned CheckDeviceThread(void* /*param*/) {
  std::string address;
  const std::optional<std::uint64_t> check =
      g_nReachResult.JoinCheck([&] { address = g_szDeviceAddress.str(); });
  if (!check) return 0;
  const std::optional<std::string> url = CheckUrl(address);
  const bool answered =
      url && InternetCheckConnectionA(url->c_str(), FLAG_ICC_FORCE_CONNECTION, 0) != FALSE;
  g_nReachResult.Store(*check, answered);
  return 0;
}

unsigned StartHidden(const std::string& command_line) {
  return WinExec(command_line.c_str(), SW_HIDE);
}

}  // namespace

void CFinderDlg::OnConfiguration() {
  // The first selected row from the top of the visible part; the address is the reply's source,
  // yet nothing is built from a cell that is not a plain address.
  std::optional<std::string> ip;
  for (int row = m_deviceList.TopRow(); row < m_deviceList.RowCount() && !ip; ++row) {
    if (m_deviceList.IsSelected(row)) ip = m_deviceList.Cell(row, 1);
  }
  if (!ip || !IsPlainDottedQuad(*ip)) {
    ui::ShowMessage(hwnd(), "Please select a device to configure.", ui::BoxKind::Warning);
    return;
  }
  g_szDeviceAddress.Set(*ip);

  g_nReachResult.BeginCheck();
  ui::StartWorkerThread([] { CheckDeviceThread(nullptr); });
  if (!WaitDeviceReachable()) return;

  OpenInDefaultBrowser(
      *ip,
      [](const std::string& subkey) {
        return ReadRegistryString(HKEY_LOCAL_MACHINE, subkey.c_str(), "");
      },
      StartHidden);
}

int CFinderDlg::WaitDeviceReachable() {
  if (AwaitReachVerdict(g_nReachResult, [] { Sleep(kWaitStepMs); })) return 1;
  ui::ShowMessage(hwnd(), "Device is no longer available.", ui::BoxKind::Warning);
  RebuildAfterDeviceChange();
  return 0;
}

std::string CFinderDlg::ReadRegistryString(HKEY root, const char* subkey, const char* valueName) {
  return ReadRegistryText(root, subkey, valueName);
}

}  // namespace quenby
