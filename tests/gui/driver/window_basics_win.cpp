#include "tests/gui/driver/window_basics_win.h"

#include <vector>

#include "tests/gui/driver/driver_command.h"

namespace quenby::gui {

namespace {

[[noreturn]] void NoAnswer(UINT message) {
  throw CommandFailed("the program did not answer message " + std::to_string(message) + " (error " +
                      std::to_string(GetLastError()) + ")");
}

}  // namespace

LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wparam, lparam, SMTO_NORMAL, kAnswerLimitMs, &result))
    NoAnswer(message);
  return static_cast<LRESULT>(result);
}

LRESULT SendWide(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, kAnswerLimitMs, &result))
    NoAnswer(message);
  return static_cast<LRESULT>(result);
}

void Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!PostMessageA(window, message, wparam, lparam))
    throw CommandFailed("cannot post message " + std::to_string(message) + " (error " +
                        std::to_string(GetLastError()) + ")");
}

HWND Control(HWND parent, int id) {
  HWND control = GetDlgItem(parent, id);
  if (control == nullptr) throw CommandFailed("no control " + std::to_string(id));
  return control;
}

int ControlId(HWND control) {
  return static_cast<short>(GetDlgCtrlID(control));
}

std::string ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return "";
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

std::string WindowText(HWND window) {
  const auto length = static_cast<std::size_t>(SendWide(window, WM_GETTEXTLENGTH, 0, 0));
  std::vector<wchar_t> text(length + 2, L'\0');
  SendWide(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return Utf8(text.data());
}

std::string RectText(const RECT& rect) {
  return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
         std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

RECT ScreenRect(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) throw CommandFailed("the window is gone");
  return rect;
}

RECT ClientScreenRect(HWND window) {
  RECT rect{};
  if (!GetClientRect(window, &rect)) throw CommandFailed("the window is gone");
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void WaitUntilHandled(HANDLE process) {
  switch (WaitForInputIdle(process, kAnswerLimitMs)) {
    case 0:
      return;
    case WAIT_TIMEOUT:
      throw CommandFailed("the program did not finish handling the input within " +
                          std::to_string(kAnswerLimitMs / 1000) + " s");
    default:
      throw CommandFailed("cannot wait for the program (error " + std::to_string(GetLastError()) +
                          ")");
  }
}

}  // namespace quenby::gui
