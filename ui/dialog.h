// A modal dialog built from a dialog template of the program's resources. A subclass names its
// template, binds its controls in DoDataExchange, fills its message table in its constructor
// and may replace OnInitDialog, OnOK and OnCancel (an empty OnOK or OnCancel makes the dialog
// deaf to Enter or Escape).
#pragma once

#include <windows.h>

#include "ui/data_exchange.h"
#include "ui/message_table.h"

namespace ui {

class Dialog {
 public:
  // With no parent, the program's main window (SetMainWindow) owns the dialog and takes no input
  // while it runs.
  explicit Dialog(int template_id, HWND parent = nullptr)
      : template_id_(template_id), parent_(parent) {}
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Shows the dialog and runs its message loop until it ends; what End was given, or -1 when
  // the dialog could not be made. Destroying the window also ends the run.
  INT_PTR DoModal();

  // The window that owns dialogs made without a parent.
  static void SetMainWindow(HWND window) { main_window_ = window; }

  HWND hwnd() const { return hwnd_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  void End(INT_PTR result) const { EndDialog(hwnd_, result); }
  void Destroy() const { DestroyWindow(hwnd_); }

 protected:
  // Runs once the controls exist: binds them (UpdateData(false)). True lets the system put the
  // focus on the first control that takes it.
  virtual bool OnInitDialog() {
    UpdateData(false);
    return true;
  }
  virtual void DoDataExchange(DataExchange&) {}
  // Enter (or the OK button): reads the controls back, then ends with IDOK.
  virtual void OnOK();
  // Escape, the close box, or the Cancel button: ends with IDCANCEL.
  virtual void OnCancel() { End(IDCANCEL); }

  bool UpdateData(bool save);
  MessageTable& messages() { return messages_; }
  void StartTimer(UINT_PTR id, UINT milliseconds) const {
    SetTimer(hwnd_, id, milliseconds, nullptr);
  }
  void StopTimer(UINT_PTR id) const { KillTimer(hwnd_, id); }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);

  int template_id_;
  HWND parent_;
  HWND hwnd_ = nullptr;
  MessageTable messages_;
  static inline HWND main_window_ = nullptr;
};

}  // namespace ui
