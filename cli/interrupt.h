// Ctrl-C while an install writes or waits: noted, so that the run ends as it should (the
// device told "stop", the files written named) rather than in the middle of a file.
#pragma once

#include <atomic>

namespace quenby {

// Set by Ctrl-C while caught.
const std::atomic<bool>& CtrlCPressed();

// From now on Ctrl-C only sets CtrlCPressed (cleared first).
void CatchCtrlC();
// Ctrl-C ends the program again.
void ReleaseCtrlC();

}  // namespace quenby
