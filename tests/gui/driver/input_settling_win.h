// Knowing when the program has handled input the driver queued for it. Waiting until its
// thread waits for input is not enough on its own: a handler that runs a message loop of its
// own (the list view follows the mouse after a button press) looks just as idle. So after the
// input the driver queues a mark behind it, a value the program's list view keeps (its hover
// time, which only hot tracking uses); posted messages are handled in order, so once the list
// view holds the mark, everything before it has been handled. The old value goes back after.
#pragma once

#include <windows.h>

#include <functional>

namespace quenby::gui {

struct ProgramQueue {
  HANDLE process = nullptr;
  HWND marker_list = nullptr;  // a list view of the program's window thread
};

// Runs `deliver` (which posts input), then waits until the program has handled it; fails
// after kAnswerLimitMs.
void DeliverAndWait(const ProgramQueue& queue, const std::function<void()>& deliver);

}  // namespace quenby::gui
