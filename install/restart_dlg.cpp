#include "install/restart_dlg.h"

#include <commctrl.h>

#include "install/add_on_timing.h"
#include "state/add_on_state.h"

namespace quenby {

namespace {

constexpr UINT_PTR kRestartTimer = 1;
constexpr int kSteps = 99;
// Posted by the progress thread to the dialog after its last step.
constexpr UINT kStepsOver = WM_APP + 1;

}  // namespace

DWORD WINAPI RestartProgressThread(LPVOID param) {
  const auto* bar = static_cast<const ui::Control*>(param);
  HWND window = bar->hwnd();
  SendMessageA(window, PBM_SETRANGE, 0, MAKELPARAM(1, 100));
  SendMessageA(window, PBM_SETSTEP, 1, 0);
  for (int step = 0; step < kSteps; ++step) {
    SendMessageA(window, PBM_STEPIT, 0, 0);
    Sleep(AddOnTimingInUse().restart_step_ms);
  }
  g_bFlowAbandoned = 0;
  // The dialog stays until this arrives, so the bar and the flag are never touched late.
  PostMessageA(GetParent(window), kStepsOver, 0, 0);
  return 0;
}

CRestartDlg::CRestartDlg() : Dialog(IDD_RESTART) {
  messages().OnTimer(kRestartTimer, [this] { OnTimer(); });
  messages().OnMessage(kStepsOver, [this](WPARAM, LPARAM) -> std::optional<LRESULT> {
    m_stepsOver = true;
    EndWhenBothDone();
    return 0;
  });
}

CRestartDlg::~CRestartDlg() {
  if (m_thread) {
    WaitForSingleObject(m_thread, INFINITE);  // past its last message already
    CloseHandle(m_thread);
  }
}

void CRestartDlg::DoDataExchange(ui::DataExchange& exchange) {
  exchange.Bind(IDC_RESTART_PROGRESS, m_progress);
}

bool CRestartDlg::OnInitDialog() {
  UpdateData(false);
  m_thread = CreateThread(nullptr, 0, RestartProgressThread, &m_progress, 0, nullptr);
  // Without the thread the bar stands still, but the wait still ends.
  if (!m_thread) m_stepsOver = true;
  StartTimer(kRestartTimer, AddOnTimingInUse().restart_wait_ms);
  return true;
}

void CRestartDlg::OnTimer() {
  StopTimer(kRestartTimer);
  if (!m_thread) g_bFlowAbandoned = 0;  // the full wait is over, whether or not the bar moved
  m_waitOver = true;
  EndWhenBothDone();
}

void CRestartDlg::EndWhenBothDone() {
  if (m_waitOver && m_stepsOver) End(IDCANCEL);
}

}  // namespace quenby
