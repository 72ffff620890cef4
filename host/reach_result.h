// The verdict of the Configuration button's check that the chosen device still answers HTTP,
// shared by the window's thread and the worker that tries the device.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace quenby {

// The verdict of a reachability check that the window's thread waits for while a worker thread
// tries the device: 0 while there is none (pending), 1 when the device answered, -1 when it did
// not. Every check gets a number; a worker's verdict counts only while its check is the one
// waited for, so a worker that outlives its wait never decides a later click.
class ReachResult {
 public:
  // The window's thread, after it has written the address and before it starts the worker: a
  // new check is waited for, with no verdict yet.
  void BeginCheck();
  // The worker, at its start: the number of the check waited for, with `read_address` run under
  // the same lock so that the address it reads is that check's. Nothing (and `read_address` not
  // run) when no check is waited for any more.
  std::optional<std::uint64_t> JoinCheck(const std::function<void()>& read_address);
  // The worker, at its end: 1 or -1, kept only while `check` is still waited for.
  void Store(std::uint64_t check, bool answered);
  // 0, 1 or -1.
  int value() const;
  // The window's thread, when its wait ends: pending again, and nothing more is taken for the
  // check that ended.
  void EndCheck();

 private:
  mutable std::mutex mutex_;
  std::uint64_t check_ = 0;
  bool waiting_ = false;
  int value_ = 0;
};

// The window's wait for the verdict: looks at most three times, at the start and after each of
// two calls of `sleep_step`. True when the device answered; false for -1, or for nothing after
// the last look. The check has ended either way.
bool AwaitReachVerdict(ReachResult& result, const std::function<void()>& sleep_step);

}  // namespace quenby
