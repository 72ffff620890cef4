#include "tests/gui/driver/user_input_win.h"

#include <commctrl.h>

#include "tests/gui/driver/control_reading_win.h"
#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/remote_memory_win.h"
#include "tests/gui/driver/window_basics_win.h"

namespace quenby::gui {
namespace {

POINT Centre(const RECT& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

LPARAM KeyParam(std::uint8_t key, bool release) {
  const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
  LPARAM param = 1 | static_cast<LPARAM>(scan << 16);
  if (release) param |= static_cast<LPARAM>(0xC0000000u);
  return param;
}

}  // namespace

void RequireUsable(HWND control) {
  const int id = ControlId(control);
  if (!IsWindowVisible(control))
    throw CommandFailed("control " + std::to_string(id) + " is hidden");
  if (!IsWindowEnabled(control))
    throw CommandFailed("control " + std::to_string(id) + " is disabled");
  // A window is disabled while a modal one it owns is open.
  if (!IsWindowEnabled(GetAncestor(control, GA_ROOT)))
    throw CommandFailed("the window of control " + std::to_string(id) +
                        " is disabled (is a modal window open?)");
}

void ClickButton(HWND button) {
  RequireUsable(button);
  Send(button, BM_CLICK);
}

void PostClickButton(HWND button) {
  RequireUsable(button);
  Post(button, BM_CLICK);
}

void ClickAt(const ProgramQueue& queue, HWND control, POINT screen) {
  RequireUsable(control);
  // The cursor goes there too, for handlers that ask where the mouse is.
  SetCursorPos(screen.x, screen.y);
  POINT client = screen;
  ScreenToClient(control, &client);
  const LPARAM where = MAKELPARAM(client.x, client.y);
  DeliverAndWait(queue, [&] {
    Post(control, WM_LBUTTONDOWN, MK_LBUTTON, where);
    Post(control, WM_LBUTTONUP, 0, where);
  });
}

void ClickRow(const ProgramQueue& queue, HWND list, int row) {
  ClickAt(queue, list, Centre(ListRowScreenRect(queue.process, list, row)));
}

void ClickBelowRows(const ProgramQueue& queue, HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  int top = client.top;
  if (HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER))) {
    RECT heading{};
    if (IsWindowVisible(header) && GetWindowRect(header, &heading))
      top = heading.bottom - heading.top;
  }
  if (const auto rows = static_cast<int>(Send(list, LVM_GETITEMCOUNT)); rows > 0) {
    RemoteMemory memory(queue.process, sizeof(RECT));
    RECT last{};
    last.left = LVIR_BOUNDS;
    memory.Write(&last, sizeof last);
    Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(rows - 1), memory.Param());
    memory.Read(&last, sizeof last);
    top = last.bottom;
  }
  if (top + 4 >= client.bottom) throw CommandFailed("no empty space below the last row");
  POINT point{client.left + 10, (top + client.bottom) / 2};
  ClientToScreen(list, &point);
  ClickAt(queue, list, point);
}

void PressKey(const ProgramQueue& queue, HWND window, std::uint8_t key) {
  DeliverAndWait(queue, [&] {
    Post(window, WM_KEYDOWN, key, KeyParam(key, false));
    Post(window, WM_KEYUP, key, KeyParam(key, true));
  });
}

void TypeText(const ProgramQueue& queue, HWND control, const std::string& text) {
  RequireUsable(control);
  const std::vector<HWND> fields = AddressFields(control);
  HWND into = fields.empty() ? control : fields.front();
  ClickAt(queue, into, Centre(ScreenRect(into)));
  const DWORD thread = GetWindowThreadProcessId(control, nullptr);
  for (const char c : text) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr)
      throw CommandFailed("no field of the program has the keyboard focus");
    DeliverAndWait(queue, [&] { Post(info.hwndFocus, WM_CHAR, static_cast<unsigned char>(c), 1); });
  }
}

void SelectComboItem(const ProgramQueue& queue, HWND combo, int index) {
  RequireUsable(combo);
  const auto count = static_cast<int>(Send(combo, CB_GETCOUNT));
  if (index < 0 || index >= count)
    throw CommandFailed("no item " + std::to_string(index) + " (the box has " +
                        std::to_string(count) + ")");
  Send(combo, CB_SETCURSEL, static_cast<WPARAM>(index));
  // The notification is posted: its handler may open a modal box.
  DeliverAndWait(queue, [&] {
    Post(GetParent(combo), WM_COMMAND, MAKEWPARAM(ControlId(combo), CBN_SELCHANGE),
         reinterpret_cast<LPARAM>(combo));
  });
}

}  // namespace quenby::gui
