#include "host/reach_result.h"

namespace quenby {

void ReachResult::BeginCheck() {
  const std::lock_guard lock(mutex_);
  ++check_;
  waiting_ = true;
  value_ = 0;
}

std::optional<std::uint64_t> ReachResult::JoinCheck(const std::function<void()>& read_address) {
  const std::lock_guard lock(mutex_);
  if (!waiting_) return std::nullopt;
  read_address();
  return check_;
}

void ReachResult::Store(std::uint64_t check, bool answered) {
  const std::lock_guard lock(mutex_);
  if (waiting_ && check == check_) value_ = answered ? 1 : -1;
}

int ReachResult::value() const {
  const std::lock_guard lock(mutex_);
  return value_;
}

void ReachResult::EndCheck() {
  const std::lock_guard lock(mutex_);
  waiting_ = false;
  value_ = 0;
}

bool AwaitReachVerdict(ReachResult& result, const std::function<void()>& sleep_step) {
  constexpr int kLooks = 3;
  for (int look = 1;; ++look) {
    const int verdict = result.value();
    if (verdict == 1 || verdict == -1 || look == kLooks) {
      result.EndCheck();
      return verdict == 1;
    }
    sleep_step();
  }
}

}  // namespace quenby
