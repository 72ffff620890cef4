// The messages a dialog handles itself, each routed to one handler. A dialog fills its table
// once, in its constructor; whatever the table does not claim gets the default processing.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class MessageTable {
 public:
  // A button click, a combo box's selection change and the like: the WM_COMMAND from control
  // `id` with notification `code` (BN_CLICKED, CBN_SELCHANGE, ...).
  void OnCommand(int id, int code, std::function<void()> handler);
  // A WM_NOTIFY from control `id` with notification `code` (NM_CLICK, ...); the handler's
  // value is the notification's result.
  void OnNotify(int id, UINT code, std::function<LRESULT(const NMHDR&)> handler);
  void OnTimer(UINT_PTR id, std::function<void()> handler);
  // False from the handler lets the default processing run afterwards.
  void OnClose(std::function<bool()> handler);
  void OnSysCommand(std::function<bool(WPARAM command)> handler);
  void OnPaint(std::function<bool()> handler);
  // Any other message; no value lets the default processing run.
  void OnMessage(UINT message, std::function<std::optional<LRESULT>(WPARAM, LPARAM)> handler);

  // The value of the handler that claims the message, or none when no handler does.
  std::optional<LRESULT> Dispatch(UINT message, WPARAM wparam, LPARAM lparam) const;

 private:
  struct Entry {
    UINT message;
    UINT_PTR id;  // control or timer id; unused for window messages
    UINT code;    // notification code of WM_COMMAND and WM_NOTIFY
    std::function<std::optional<LRESULT>(WPARAM, LPARAM)> handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace ui
