#include "ui/message_box.h"

#include <cstring>

#include "ui/colours.h"

namespace ui {

namespace {

constexpr char kPreviousProcedure[] = "ui.message_box.procedure";

LRESULT CALLBACK ColouredBox(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(box, kPreviousProcedure));
  if (const auto colour = DialogColour(message, wparam, lparam)) return *colour;
  if (message == WM_NCDESTROY) {
    RemovePropA(box, kPreviousProcedure);
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  return CallWindowProcA(previous, box, message, wparam, lparam);
}

// The system builds the box itself; a hook on this thread catches the box's window as it is
// made and routes its colour messages through the program's colours.
LRESULT CALLBACK CatchBox(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    const auto window = reinterpret_cast<HWND>(wparam);
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && !GetPropA(window, kPreviousProcedure)) {
      const auto previous =
          SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ColouredBox));
      SetPropA(window, kPreviousProcedure, reinterpret_cast<HANDLE>(previous));
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

struct Look {
  std::string caption;
  UINT icon;
};

Look CaptionAndIcon(BoxKind kind) {
  switch (kind) {
    case BoxKind::Error:
      return {"Error", MB_ICONSTOP};
    case BoxKind::Warning:
      return {"Warning", MB_ICONEXCLAMATION};
    case BoxKind::Confirm:
      return {"Confirm", MB_ICONINFORMATION};
    case BoxKind::AddressError:
      return {"Error", MB_ICONINFORMATION};
    case BoxKind::Plain:
      break;
  }
  return {ProgramName(), 0};
}

}  // namespace

std::string ProgramName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string name = path;
  name.erase(0, name.find_last_of("\\/") + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

void ShowMessage(HWND owner, std::string_view text, BoxKind kind) {
  const auto [caption, icon] = CaptionAndIcon(kind);
  const HHOOK hook = SetWindowsHookExA(WH_CBT, &CatchBox, nullptr, GetCurrentThreadId());
  MessageBoxA(owner, std::string(text).c_str(), caption.c_str(), MB_OK | icon);
  if (hook) UnhookWindowsHookEx(hook);
}

}  // namespace ui
