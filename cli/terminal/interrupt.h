// Ctrl-C while an install writes or waits: noted, so that the run ends as it should (the
// device told "stop", the files written named) rather than in the middle of a file. Anywhere
// else it ends the run through the run's own ending, which says what the run knew.
#pragma once

#include <atomic>
#include <functional>

namespace quenby {

// Set by Ctrl-C while caught.
const std::atomic<bool>& CtrlCPressed();

// From now on Ctrl-C only sets CtrlCPressed (cleared first).
void CatchCtrlC();
// Ctrl-C ends the run again.
void ReleaseCtrlC();

// Outside CatchCtrlC, Ctrl-C runs `end` on a thread of its own; `end` prints what the run knows
// and ends the process. Until this is called, Ctrl-C ends the process at once, as by default.
// Called once, before the run begins.
void EndRunOnCtrlC(std::function<void()> end);

}  // namespace quenby
