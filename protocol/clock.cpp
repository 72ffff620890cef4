#include "protocol/clock.h"

#include <thread>

namespace quenby {
namespace {

class RealClock final : public Clock {
 public:
  void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  std::time_t NowSeconds() override { return std::time(nullptr); }
  std::chrono::milliseconds Now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace quenby
