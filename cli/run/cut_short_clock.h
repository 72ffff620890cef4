// The clock of a run that Ctrl-C may cut short while a device is awaited: once the run is cut,
// the waits in progress (a transaction's attempts, a search's listening) find their time over at
// their next look at the clock and end as unanswered, instead of waiting out seconds that the
// user has already refused. Waits begun after the cut (the "stop" of a failure ending) run as
// usual.
#pragma once

#include <atomic>

#include "protocol/clock.h"

namespace quenby {

class CutShortClock final : public Clock {
 public:
  CutShortClock(Clock& clock, const std::atomic<bool>& cut) : clock_(clock), cut_(cut) {}

  void Pause(std::chrono::milliseconds duration) override;
  std::time_t NowSeconds() override { return clock_.NowSeconds(); }
  // The clock's own time, a day on once the run is cut: beyond every wait then in progress.
  std::chrono::milliseconds Now() override;

 private:
  Clock& clock_;
  const std::atomic<bool>& cut_;
};

}  // namespace quenby
