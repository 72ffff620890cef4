#include "ui/dialog.h"

#include "ui/colours.h"

namespace ui {

namespace {

// Messages whose value a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool ReturnsValueDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR Dialog::DoModal() {
  HWND owner = parent_ ? parent_ : (IsWindow(main_window_) ? main_window_ : nullptr);
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(template_id_), owner,
                         &Dialog::Procedure, reinterpret_cast<LPARAM>(this));
}

void Dialog::OnOK() {
  if (UpdateData(true)) End(IDOK);
}

bool Dialog::UpdateData(bool save) {
  DataExchange exchange(hwnd_, save);
  DoDataExchange(exchange);
  return exchange.ok();
}

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<Dialog*>(lparam);
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    dialog->hwnd_ = window;
  }
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (!dialog) return FALSE;  // the few messages that come before WM_INITDIALOG
  const INT_PTR handled = dialog->Handle(message, wparam, lparam);
  if (message == WM_NCDESTROY) dialog->hwnd_ = nullptr;
  return handled;
}

INT_PTR Dialog::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitDialog() ? TRUE : FALSE;
  if (const auto colour = DialogColour(message, wparam, lparam)) return *colour;
  if (const auto result = messages_.Dispatch(message, wparam, lparam)) {
    if (ReturnsValueDirectly(message)) return static_cast<INT_PTR>(*result);
    SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, static_cast<LONG_PTR>(*result));
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    if (LOWORD(wparam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace ui
