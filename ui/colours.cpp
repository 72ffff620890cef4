#include "ui/colours.h"

#include <cstring>

namespace ui {

namespace {

struct Colours {
  COLORREF background = 0;
  COLORREF text = 0;
  HBRUSH brush = nullptr;  // lives as long as the process
};

Colours& Current() {
  static Colours colours;
  return colours;
}

bool KeepsDialogColours(HWND control) {
  char name[16] = {};
  GetClassNameA(control, name, sizeof name);
  if (_stricmp(name, "Static") == 0) return true;
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE));
  return _stricmp(name, "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX;
}

}  // namespace

void SetDialogColours(COLORREF background, COLORREF text) {
  Colours& colours = Current();
  if (colours.brush) DeleteObject(colours.brush);
  colours = {background, text, CreateSolidBrush(background)};
}

std::optional<INT_PTR> DialogColour(UINT message, WPARAM wparam, LPARAM lparam) {
  const Colours& colours = Current();
  if (!colours.brush) return std::nullopt;
  if (message == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(colours.brush);
  if (message != WM_CTLCOLORSTATIC || !KeepsDialogColours(reinterpret_cast<HWND>(lparam))) {
    return std::nullopt;
  }
  const auto dc = reinterpret_cast<HDC>(wparam);
  SetTextColor(dc, colours.text);
  SetBkColor(dc, colours.background);
  return reinterpret_cast<INT_PTR>(colours.brush);
}

}  // namespace ui
