#include "protocol/surplus_answers.h"

#include <algorithm>

#include "protocol/net_session.h"

namespace quenby {

using std::chrono::milliseconds;

void SurplusAnswers::ObserveLatency(milliseconds took) {
  latency_ = std::max(latency_.value_or(milliseconds{0}), took);
}

void SurplusAnswers::Expect(SocketHandle socket, const Datagram& answer, const SendTimes& sends,
                            milliseconds now, milliseconds latest) {
  if (sends.count <= 1) return;
  // The answer taken came at least `now - last` after its send; with no latency seen yet it may
  // have answered the first send.
  const milliseconds latency = std::max(latency_.value_or(now - sends.first), now - sends.last);
  const milliseconds until = std::min(sends.last + std::max(2 * latency, kCopyFloor), latest);
  if (until < now) return;
  const auto view = answer.View();
  copies_.push_back({socket, {view.begin(), view.end()}, sends.count - 1, until});
}

bool SurplusAnswers::Take(SocketHandle socket, const Datagram& datagram, milliseconds now) {
  std::erase_if(copies_, [&](const Copies& copies) { return copies.until < now; });
  const auto view = datagram.View();
  const auto found = std::find_if(copies_.begin(), copies_.end(), [&](const Copies& copies) {
    return copies.socket == socket && std::ranges::equal(copies.bytes, view);
  });
  if (found == copies_.end()) return false;
  if (--found->count == 0) copies_.erase(found);
  return true;
}

void SurplusAnswers::ReadBeforeSending(SocketLayer& sockets, Clock& clock) {
  // Bounded per socket and round, so that a stream of datagrams cannot hold a round.
  constexpr int kReadsPerRound = 256;
  Datagram datagram;
  for (;;) {
    const milliseconds now = clock.Now();
    std::erase_if(copies_, [&](const Copies& copies) { return copies.until < now; });
    if (copies_.empty()) return;
    bool read = false;
    for (std::size_t i = 0; i < copies_.size(); ++i) {
      const SocketHandle socket = copies_[i].socket;
      for (int n = 0; n < kReadsPerRound; ++n) {
        const PollResult polled = sockets.Poll(socket, datagram, milliseconds{0});
        if (polled == PollResult::Nothing) break;
        read = true;
        if (polled == PollResult::Received) Take(socket, datagram, now);
      }
    }
    if (read) continue;
    const auto latest =
        std::max_element(copies_.begin(), copies_.end(),
                         [](const Copies& a, const Copies& b) { return a.until < b.until; });
    // Polling the socket with the last copy due waits for it; the others are read next round.
    if (sockets.Poll(latest->socket, datagram,
                     std::min(kPollWait, latest->until - now + milliseconds{1})) ==
        PollResult::Received)
      Take(latest->socket, datagram, clock.Now());
  }
}

}  // namespace quenby
