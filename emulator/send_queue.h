// Datagrams that wait for their time, so that a late answer does not hold up the others.
#pragma once

#include <chrono>
#include <map>
#include <vector>

#include "emulator/responder.h"

namespace nasemu {

class SendQueue {
 public:
  using Clock = std::chrono::steady_clock;

  void Add(Clock::time_point due, Outgoing datagram) {
    // A multimap keeps equal times in the order added: extra datagrams stay before their reply.
    waiting_.emplace(due, std::move(datagram));
  }

  // Milliseconds until the next datagram is due, rounded up so that a wait never ends early;
  // -1 (wait for ever) when none waits.
  int WaitMs(Clock::time_point now) const {
    if (waiting_.empty()) return -1;
    const auto left = waiting_.begin()->first - now;
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

  // Removes and returns the datagrams due by `now`, in the order to send them.
  std::vector<Outgoing> TakeDue(Clock::time_point now) {
    std::vector<Outgoing> due;
    const auto end = waiting_.upper_bound(now);
    for (auto it = waiting_.begin(); it != end; ++it) due.push_back(std::move(it->second));
    waiting_.erase(waiting_.begin(), end);
    return due;
  }

 private:
  std::multimap<Clock::time_point, Outgoing> waiting_;
};

}  // namespace nasemu
