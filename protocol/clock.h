// Time as the protocol sees it, so that tests run attempt limits without sleeping through them.
#pragma once

#include <chrono>
#include <ctime>

namespace quenby {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  virtual std::time_t NowSeconds() = 0;
  // A steady count from some fixed start: only differences between two readings mean anything.
  virtual std::chrono::milliseconds Now() = 0;
};

Clock& SystemClock();

}  // namespace quenby
