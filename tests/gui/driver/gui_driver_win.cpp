#include "tests/gui/driver/gui_driver_win.h"

#include <commctrl.h>

#include <chrono>

#include "tests/gui/driver/control_reading_win.h"
#include "tests/gui/driver/message_box_win.h"
#include "tests/gui/driver/remote_memory_win.h"
#include "tests/gui/driver/system_menu_win.h"
#include "tests/gui/driver/user_input_win.h"
#include "tests/gui/driver/window_basics_win.h"
#include "tests/gui/driver/window_search_win.h"

namespace quenby::gui {
namespace {

using std::chrono::seconds;

const std::vector<std::string> kOk{"ok"};

// The main window's device list.
const int kDeviceList = 1000;

// How long `press` waits for the window it pressed in to go.
constexpr auto kCloseLimit = seconds(5);

}  // namespace

GuiDriver::GuiDriver() {
  auto on = [this](const char* name, Handler handler) { handlers_[name] = std::move(handler); };
  on("main", [this](const Command& c) { return FindMain(c.Number(0)); });
  on("modal", [this](const Command& c) {
    return FindModal(c.Number(0), c.words.size() > 1 ? c.Number(1) : 0);
  });
  on("box", [this](const Command& c) { return FindBox(c.Number(0)); });
  on("rows", [this](const Command& c) { return WaitRows(c.Number(0), c.Number(1), c.Number(2)); });
  on("back", [this](const Command&) {
    if (main_ == nullptr) throw CommandFailed("no target window: run 'main' first");
    if (!IsWindow(main_)) throw CommandFailed("the main window is gone");
    target_ = main_;
    return kOk;
  });
  on("caption", [this](const Command&) { return Lines{OneLine(WindowText(Target()))}; });
  on("text",
     [this](const Command& c) { return Lines{OneLine(WindowText(TargetControl(c.Number(0))))}; });
  on("enabled", [this](const Command& c) {
    return Lines{IsWindowEnabled(TargetControl(c.Number(0))) ? "enabled" : "disabled"};
  });
  on("visible", [this](const Command& c) {
    return Lines{IsWindowVisible(TargetControl(c.Number(0))) ? "visible" : "hidden"};
  });
  on("list", [this](const Command& c) { return ListRows(process_, TargetControl(c.Number(0))); });
  on("columns",
     [this](const Command& c) { return ListColumns(process_, TargetControl(c.Number(0))); });
  on("headings",
     [this](const Command& c) { return ListHeadings(process_, TargetControl(c.Number(0))); });
  on("combo", [this](const Command& c) { return ComboItems(TargetControl(c.Number(0))); });
  on("ipaddr",
     [this](const Command& c) { return Lines{AddressText(process_, TargetControl(c.Number(0)))}; });
  on("click", [this](const Command& c) {
    ClickButton(TargetControl(c.Number(0)));
    return kOk;
  });
  on("post-click", [this](const Command& c) {
    PostClickButton(TargetControl(c.Number(0)));
    return kOk;
  });
  on("click-row", [this](const Command& c) {
    ClickRow(queue_, TargetControl(c.Number(0)), c.Number(1));
    return kOk;
  });
  on("click-empty", [this](const Command& c) {
    ClickBelowRows(queue_, TargetControl(c.Number(0)));
    return kOk;
  });
  on("key", [this](const Command& c) {
    HWND window = c.Number(0) == 0 ? Target() : TargetControl(c.Number(0));
    PressKey(queue_, window, KeyCode(c.words[1]).value());
    return kOk;
  });
  on("select-combo", [this](const Command& c) {
    SelectComboItem(queue_, TargetControl(c.Number(0)), c.Number(1));
    return kOk;
  });
  on("type", [this](const Command& c) {
    TypeText(queue_, TargetControl(c.Number(0)), c.words[1]);
    return kOk;
  });
  on("clear", [this](const Command& c) {
    HWND control = TargetControl(c.Number(0));
    RequireUsable(control);
    if (ClassName(control) == WC_IPADDRESSA)
      Send(control, IPM_CLEARADDRESS);
    else
      SendWide(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    return kOk;
  });
  on("focus", [this](const Command&) { return Lines{FocusText(Target())}; });
  on("masked", [this](const Command& c) { return Lines{MaskedText(TargetControl(c.Number(0)))}; });
  on("post-command", [this](const Command& c) {
    HWND window = Target();
    Post(window, WM_COMMAND, MAKEWPARAM(c.Number(0), BN_CLICKED),
         reinterpret_cast<LPARAM>(GetDlgItem(window, c.Number(0))));
    return kOk;
  });
  on("progress", [this](const Command& c) {
    HWND bar = TargetControl(c.Number(0));
    const auto position = Send(bar, PBM_GETPOS);
    const auto low = Send(bar, PBM_GETRANGE, TRUE);
    const auto high = Send(bar, PBM_GETRANGE, FALSE);
    return Lines{"position " + std::to_string(position) + " range " + std::to_string(low) + " " +
                 std::to_string(high)};
  });
  on("gone", [this](const Command& c) {
    if (main_ == nullptr) throw CommandFailed("no target window: run 'main' first");
    HWND window = target_;
    if (!PollUntil(seconds(c.Number(0)),
                   [&] { return !IsWindow(window) || !IsWindowVisible(window); }))
      throw CommandFailed("the window is still there after " + c.words[0] + " s");
    return Lines{"gone"};
  });
  on("statics", [this](const Command&) { return Statics(Target()); });
  on("rect", [this](const Command& c) {
    return Lines{RectText(ScreenRect(c.words.empty() ? Target() : TargetControl(c.Number(0))))};
  });
  on("client-rect", [this](const Command&) { return Lines{RectText(ClientScreenRect(Target()))}; });
  on("msgbox", [this](const Command&) { return Lines{MessageBoxSummary(process_, Target())}; });
  on("press", [this](const Command& c) { return Press(c.Number(0)); });
  on("sysmenu", [this](const Command&) { return SystemMenuItems(process_, Target()); });
  on("syscommand", [this](const Command& c) {
    Post(Target(), WM_SYSCOMMAND, static_cast<WPARAM>(c.Number(0)));
    return kOk;
  });
  on("close", [this](const Command&) {
    Post(Target(), WM_CLOSE);
    return kOk;
  });
  on("ended", [this](const Command& c) { return WaitEnded(c.Number(0)); });
  on("exists", [this](const Command&) {
    if (main_ == nullptr) throw CommandFailed("no target window: run 'main' first");
    return Lines{IsWindow(target_) ? "yes" : "no"};
  });
  on("minimize", [this](const Command&) {
    ShowWindow(Target(), SW_MINIMIZE);
    return kOk;
  });
  on("restore", [this](const Command&) {
    ShowWindow(Target(), SW_RESTORE);
    return kOk;
  });
  on("dpi-changed", [this](const Command& c) {
    // The suggested rectangle is a pointer: it must live in the target's memory.
    RECT place{};
    GetWindowRect(Target(), &place);
    RemoteMemory suggested(process_, sizeof place);
    suggested.Write(&place, sizeof place);
    const auto dpi = static_cast<WORD>(c.Number(0));
    SendMessageA(Target(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), suggested.Param());
    return kOk;
  });
}

GuiDriver::~GuiDriver() {
  if (process_ != nullptr) CloseHandle(process_);
}

std::vector<std::string> GuiDriver::Run(const Command& command) {
  const auto handler = handlers_.find(command.name);
  if (handler == handlers_.end()) throw CommandFailed("not implemented");
  return handler->second(command);
}

HWND GuiDriver::Target() const {
  if (main_ == nullptr) throw CommandFailed("no target window: run 'main' first");
  if (!IsWindow(target_)) throw CommandFailed("the target window is gone");
  return target_;
}

HWND GuiDriver::TargetControl(int id) const {
  return id == 0 ? Target() : Control(Target(), id);
}

GuiDriver::Lines GuiDriver::FindMain(int limit) {
  HWND found = nullptr;
  if (!PollUntil(seconds(limit), [&] { return (found = FindMainWindow()) != nullptr; }))
    throw CommandFailed("no main window within " + std::to_string(limit) + " s");
  TakeMain(found, GetDlgItem(found, kDeviceList));
  return kOk;
}

GuiDriver::Lines GuiDriver::FindBox(int limit) {
  HWND found = nullptr;
  if (!PollUntil(seconds(limit), [&] { return (found = FindMessageBox()) != nullptr; }))
    throw CommandFailed("no message box within " + std::to_string(limit) + " s");
  TakeMain(found, nullptr);
  return kOk;
}

void GuiDriver::TakeMain(HWND window, HWND marker_list) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process_id);
  if (process == nullptr)
    throw CommandFailed("cannot open the program's process (error " +
                        std::to_string(GetLastError()) + ")");
  if (process_ != nullptr) CloseHandle(process_);
  process_ = process;
  main_ = target_ = window;
  queue_ = {process_, marker_list};
  WaitUntilHandled(process_);
}

GuiDriver::Lines GuiDriver::WaitRows(int id, int rows, int limit) {
  HWND list = TargetControl(id);
  int count = 0;
  if (!PollUntil(seconds(limit), [&] {
        count = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
        return count >= rows;
      }))
    throw CommandFailed("the list has " + std::to_string(count) + " rows after " +
                        std::to_string(limit) + " s");
  // Wall-clock milliseconds since 1970, which a caller on the Linux side can compare with its
  // own clock.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const unsigned long long unix_ms = ticks / 10000 - 11644473600000ULL;
  return {"rows " + std::to_string(count) + " at " + std::to_string(unix_ms)};
}

GuiDriver::Lines GuiDriver::FindModal(int limit, int control) {
  if (main_ == nullptr) throw CommandFailed("no target window: run 'main' first");
  HWND found = nullptr;
  if (!PollUntil(seconds(limit), [&] {
        found = FindModalWindow(main_);
        return found != nullptr && (control == 0 || GetDlgItem(found, control) != nullptr);
      }))
    throw CommandFailed("no modal window within " + std::to_string(limit) + " s");
  target_ = found;
  // Its painting and initial messages are done before anything reads it.
  WaitUntilHandled(process_);
  return kOk;
}

GuiDriver::Lines GuiDriver::Press(int id) {
  HWND window = Target();
  HWND button = Control(window, id);
  RequireUsable(button);
  DeliverAndWait(queue_, [&] { Post(button, BM_CLICK); });
  if (!PollUntil(kCloseLimit, [&] { return !IsWindow(window) || !IsWindowVisible(window); }))
    throw CommandFailed("the window is still there after pressing " + std::to_string(id));
  return kOk;
}

GuiDriver::Lines GuiDriver::WaitEnded(int limit) {
  if (main_ == nullptr) throw CommandFailed("no target window: run 'main' first");
  if (!PollUntil(seconds(limit), [&] { return !IsWindow(main_); }))
    throw CommandFailed("the main window is still there after " + std::to_string(limit) + " s");
  return {"ended"};
}

}  // namespace quenby::gui
