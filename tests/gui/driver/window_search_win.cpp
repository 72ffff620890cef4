#include "tests/gui/driver/window_search_win.h"

#include <string>
#include <vector>

#include "tests/gui/driver/window_basics_win.h"

namespace quenby::gui {
namespace {

const char kMainTitle[] = "Veltrow Quenby Utility";
const int kDeviceList = 1000;

BOOL CALLBACK AddWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// For another process's window this reads the title the system keeps, without asking the
// window: a busy program does not stall the search.
std::string Title(HWND window) {
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  return title;
}

}  // namespace

HWND FindMainWindow() {
  std::vector<HWND> windows;
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows)
    if (IsWindowVisible(window) && Title(window) == kMainTitle &&
        GetDlgItem(window, kDeviceList) != nullptr)
      return window;
  return nullptr;
}

HWND FindModalWindow(HWND main) {
  std::vector<HWND> windows;
  EnumThreadWindows(GetWindowThreadProcessId(main, nullptr), AddWindow,
                    reinterpret_cast<LPARAM>(&windows));
  // A box opened from a modal dialog disables that dialog: the enabled one is the newest.
  HWND found = nullptr;
  for (HWND window : windows) {
    if (window == main || !IsWindowVisible(window) || ClassName(window) != "#32770") continue;
    if (IsWindowEnabled(window)) return window;
    if (found == nullptr) found = window;
  }
  return found;
}

HWND FindMessageBox() {
  std::vector<HWND> windows;
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows)
    if (IsWindowVisible(window) && ClassName(window) == "#32770" &&
        GetDlgItem(window, 0xFFFF) != nullptr)
      return window;
  return nullptr;
}

}  // namespace quenby::gui
