// The answers still to come for requests that were sent more than once. A request sent n times
// may be answered n times, and its transaction takes only one of those answers: the others come
// later, alike in kind, echo and address to the answer of the next request of the same kind. They
// are read before the next request goes out, for as long as this run's view of the device's
// latency says they may still come; after that first send, whatever answers is taken, so that a
// device answering every request with the same bytes never has its genuine answer dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/clock.h"
#include "protocol/message.h"
#include "protocol/socket_layer.h"

namespace quenby {

// When a request's sends went out.
struct SendTimes {
  int count = 1;
  std::chrono::milliseconds first{0};
  std::chrono::milliseconds last{0};
};

// Copies come at least until this long after the last send, however quick the device was.
inline constexpr std::chrono::milliseconds kCopyFloor{20};

class SurplusAnswers {
 public:
  // A request sent once was answered `took` after it went out: what the run knows of the
  // device's latency is the longest such time.
  void ObserveLatency(std::chrono::milliseconds took);
  std::optional<std::chrono::milliseconds> Latency() const { return latency_; }

  // `answer` was taken on `socket` at `now` for a request sent as `sends` says: each other send
  // may still draw a copy, by the last send and twice the latency seen (with none seen yet, the
  // longest this answer may have taken), and never after `latest`.
  void Expect(SocketHandle socket, const Datagram& answer, const SendTimes& sends,
              std::chrono::milliseconds now, std::chrono::milliseconds latest);
  // True when `datagram` on `socket` is one of those copies, due by `now`; it is then no longer
  // expected.
  bool Take(SocketHandle socket, const Datagram& datagram, std::chrono::milliseconds now);
  // Before a request's first send: reads the sockets where copies are due until each has come
  // or its time has passed. Whatever else is read there goes too: nothing that came before the
  // request answers it. Afterwards no copy is expected.
  void ReadBeforeSending(SocketLayer& sockets, Clock& clock);

 private:
  struct Copies {
    SocketHandle socket;
    std::vector<std::uint8_t> bytes;
    int count;
    std::chrono::milliseconds until;
  };
  std::vector<Copies> copies_;
  std::optional<std::chrono::milliseconds> latency_;
};

}  // namespace quenby
