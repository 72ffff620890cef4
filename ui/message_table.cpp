#include "ui/message_table.h"

#include <commctrl.h>

namespace ui {

void MessageTable::OnCommand(int id, int code, std::function<void()> handler) {
  entries_.push_back({WM_COMMAND, static_cast<UINT_PTR>(id), static_cast<UINT>(code),
                      [handler](WPARAM, LPARAM) -> std::optional<LRESULT> {
                        handler();
                        return 0;
                      }});
}

void MessageTable::OnNotify(int id, UINT code, std::function<LRESULT(const NMHDR&)> handler) {
  entries_.push_back({WM_NOTIFY, static_cast<UINT_PTR>(id), code,
                      [handler](WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
                        return handler(*reinterpret_cast<const NMHDR*>(lparam));
                      }});
}

void MessageTable::OnTimer(UINT_PTR id, std::function<void()> handler) {
  entries_.push_back({WM_TIMER, id, 0, [handler](WPARAM, LPARAM) -> std::optional<LRESULT> {
                        handler();
                        return 0;
                      }});
}

void MessageTable::OnClose(std::function<bool()> handler) {
  OnMessage(WM_CLOSE, [handler](WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (handler()) return 0;
    return std::nullopt;
  });
}

void MessageTable::OnSysCommand(std::function<bool(WPARAM)> handler) {
  OnMessage(WM_SYSCOMMAND, [handler](WPARAM command, LPARAM) -> std::optional<LRESULT> {
    if (handler(command)) return 0;
    return std::nullopt;
  });
}

void MessageTable::OnPaint(std::function<bool()> handler) {
  OnMessage(WM_PAINT, [handler](WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (handler()) return 0;
    return std::nullopt;
  });
}

void MessageTable::OnMessage(UINT message,
                             std::function<std::optional<LRESULT>(WPARAM, LPARAM)> handler) {
  entries_.push_back({message, 0, 0, std::move(handler)});
}

std::optional<LRESULT> MessageTable::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) const {
  for (const Entry& entry : entries_) {
    if (entry.message != message) continue;
    if (message == WM_COMMAND &&
        (entry.id != LOWORD(wparam) || entry.code != HIWORD(wparam) || lparam == 0)) {
      continue;  // lparam 0: a menu or accelerator command, not a control's
    }
    if (message == WM_NOTIFY) {
      const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
      if (entry.id != header.idFrom || entry.code != header.code) continue;
    }
    if (message == WM_TIMER && entry.id != wparam) continue;
    return entry.handler(wparam, lparam);
  }
  return std::nullopt;
}

}  // namespace ui
