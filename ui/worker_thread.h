// Short jobs that must not hold up the window, each on a thread of its own.
#pragma once

#include <functional>

namespace ui {

// Runs `work` on a new thread that ends with it; nobody waits for it. What the work leaves for
// the window it leaves in cells that only it writes. False when no thread could be started.
bool StartWorkerThread(std::function<void()> work);

}  // namespace ui
