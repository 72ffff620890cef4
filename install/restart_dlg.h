// The restart dialog: holds the user for the 90 seconds a device takes to restart after an
// add-on, while a second thread fills the progress bar in 99 steps. It has no buttons, and Enter,
// Esc and Alt+F4 leave it open.
#pragma once

#include "resources/resource_ids.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace quenby {

class CRestartDlg : public ui::Dialog {
 public:
  CRestartDlg();
  ~CRestartDlg() override;

 private:
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer();
  // Ends the dialog once both the wait and the progress thread are over.
  void EndWhenBothDone();

  ui::Control m_progress;
  HANDLE m_thread = nullptr;
  bool m_waitOver = false;
  bool m_stepsOver = false;
};

// The progress thread; `param` is the dialog's progress bar member.
DWORD WINAPI RestartProgressThread(LPVOID param);

}  // namespace quenby
