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
};

Clock& SystemClock();

}  // namespace quenby
