#include "tests/gui/driver/input_settling_win.h"

#include <commctrl.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/window_basics_win.h"

namespace quenby::gui {
namespace {

// The list's hover time, or nothing once the list is gone (the input may close its window).
std::optional<DWORD_PTR> HoverTime(HWND list) {
  DWORD_PTR time = 0;
  if (!SendMessageTimeoutA(list, LVM_GETHOVERTIME, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &time)) {
    if (!IsWindow(list)) return std::nullopt;
    throw CommandFailed("the program did not answer while handling the input");
  }
  return time;
}

// A value no other driver run uses and the list does not hold now.
DWORD MarkOtherThan(DWORD_PTR current) {
  static DWORD sequence = 0;
  DWORD mark = 0;
  do mark = 0x40000000u | ((GetCurrentProcessId() & 0x3FFFFFu) << 8) | (++sequence & 0xFFu);
  while (mark == current);
  return mark;
}

}  // namespace

void DeliverAndWait(const ProgramQueue& queue, const std::function<void()>& deliver) {
  if (queue.marker_list == nullptr) {  // a program with no list view: a message box alone
    deliver();
    WaitUntilHandled(queue.process);
    return;
  }
  // A sign of idleness left from before this input would end the last wait at once.
  WaitForInputIdle(queue.process, 0);
  const std::optional<DWORD_PTR> before = HoverTime(queue.marker_list);
  if (!before) throw CommandFailed("the program's window is gone");
  const DWORD mark = MarkOtherThan(*before);
  deliver();
  // The input may end the window before the mark follows it: then it was handled.
  if (!PostMessageA(queue.marker_list, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(mark))) {
    const DWORD error = GetLastError();
    if (!IsWindow(queue.marker_list)) return;
    throw CommandFailed("cannot mark the end of the input (error " + std::to_string(error) + ")");
  }
  bool gone = false;
  const bool handled = PollUntil(std::chrono::milliseconds(kAnswerLimitMs), [&] {
    const std::optional<DWORD_PTR> now = HoverTime(queue.marker_list);
    gone = !now;
    return gone || *now == mark;
  });
  if (!handled)
    throw CommandFailed("the program did not handle the input within " +
                        std::to_string(kAnswerLimitMs / 1000) + " s");
  if (gone) return;
  Send(queue.marker_list, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(*before));
  WaitUntilHandled(queue.process);
}

}  // namespace quenby::gui
