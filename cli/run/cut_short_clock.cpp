#include "cli/run/cut_short_clock.h"

#include <algorithm>

namespace quenby {
namespace {

constexpr std::chrono::milliseconds kSlice{10};
constexpr std::chrono::milliseconds kPastEveryWait = std::chrono::hours(24);

}  // namespace

void CutShortClock::Pause(std::chrono::milliseconds duration) {
  // In slices, so that a cut ends the pause too.
  while (duration > std::chrono::milliseconds{0} && !cut_.load()) {
    const std::chrono::milliseconds slice = std::min(duration, kSlice);
    clock_.Pause(slice);
    duration -= slice;
  }
}

std::chrono::milliseconds CutShortClock::Now() {
  return clock_.Now() + (cut_.load() ? kPastEveryWait : std::chrono::milliseconds{0});
}

}  // namespace quenby
