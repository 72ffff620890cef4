#include "tests/gui/driver/message_box_win.h"

#include <vector>

#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/program_probe_win.h"
#include "tests/gui/driver/window_basics_win.h"

namespace quenby::gui {
namespace {

BOOL CALLBACK AddChild(HWND child, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
  return TRUE;
}

bool IsStatic(HWND control) {
  return _stricmp(ClassName(control).c_str(), "Static") == 0;
}

bool IsIcon(HWND control) {
  return (static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & SS_TYPEMASK) == SS_ICON;
}

}  // namespace

// Icon handles are the program's own under Wine: the same system icon has another handle
// here, so the probe compares them inside the program.
std::string MessageBoxSummary(HANDLE process, HWND box) {
  std::vector<HWND> children;
  EnumChildWindows(box, AddChild, reinterpret_cast<LPARAM>(&children));
  std::string text;
  std::string icon = "none";
  for (HWND child : children) {
    if (!IsStatic(child)) continue;
    if (IsIcon(child)) {
      if (IsWindowVisible(child)) icon = AskProbe(process, ProbeOperation::kIconName, child);
    } else if (text.empty()) {
      text = WindowText(child);
    }
  }
  return OneLine(WindowText(box)) + "\t" + OneLine(text) + "\t" + icon;
}

}  // namespace quenby::gui
