#include "cli/run/deadline.h"

#include <chrono>

namespace quenby {

Deadline::Deadline(double seconds, std::function<void()> expire) {
  if (seconds <= 0) return;
  const auto at = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(seconds));
  thread_ = std::thread([this, at, expire = std::move(expire)] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_until(lock, at, [this] { return over_; })) return;
    lock.unlock();
    expire();
  });
}

Deadline::~Deadline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    over_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

}  // namespace quenby
