#include "ui/window_dpi.h"

#include "ui/dpi_scale.h"

namespace ui {

int WindowDpi(HWND window) {
  // Looked up when it is needed: the program also runs on Windows versions without it.
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
    const auto get_dpi = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    if (get_dpi != nullptr && window != nullptr)
      if (const UINT dpi = get_dpi(window); dpi > 0) return static_cast<int>(dpi);
  }
  int dpi = 0;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : kStandardDpi;
}

}  // namespace ui
