// The answers still to come for requests that were sent more than once. A request sent n times
// may be answered n times, and its transaction takes only one of those answers: the others come
// later, alike in kind, echo and address to the answer of the next request of the same kind,
// and must not be taken for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "protocol/message.h"
#include "protocol/socket_layer.h"

namespace quenby {

class SurplusAnswers {
 public:
  // `answer` was taken on `socket` for a request that went out `sends` times: as many copies of
  // it as the other sends may still come there, until `until` (after that the request's own wait
  // would not have taken them either).
  void Expect(SocketHandle socket, const Datagram& answer, int sends,
              std::chrono::milliseconds until);
  // True when `datagram` on `socket` is one of those copies, due by `now`; it is then no longer
  // expected. A device answers one request the same way each time it arrives, so a copy is byte
  // for byte the answer taken; an answer that merely says the same thing costs a wait at most.
  bool Take(SocketHandle socket, const Datagram& datagram, std::chrono::milliseconds now);
  // How many copies are still expected by `now`, on every socket.
  int Expected(std::chrono::milliseconds now) const;

 private:
  struct Copies {
    SocketHandle socket;
    std::vector<std::uint8_t> bytes;
    int count;
    std::chrono::milliseconds until;
  };
  std::vector<Copies> copies_;
};

}  // namespace quenby
