// A scripted socket layer and a virtual clock: the protocol runs its polls, pauses and attempt
// limits against them without a socket and without sleeping.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "protocol/clock.h"
#include "protocol/socket_layer.h"

namespace quenby::testing {

using std::chrono::milliseconds;

// Time moves only when the protocol pauses or a poll waits in vain. A pause lasts `stretch`
// times what was asked, as a coarse timer makes it last.
class FakeClock final : public Clock {
 public:
  void Pause(milliseconds duration) override;
  int stretch = 1;
  std::time_t NowSeconds() override { return seconds; }
  milliseconds Now() override { return now; }

  milliseconds now{0};
  std::vector<milliseconds> pauses;
  std::time_t seconds = 1'700'000'000;
};

struct SentDatagram {
  SocketHandle socket;
  std::vector<std::uint8_t> bytes;
  Ipv4Endpoint to;
  std::string multicast_interface;  // as set on the socket when it sent
  std::size_t polls_before;         // how many polls came before it, on any socket
};

struct PollRecord {
  SocketHandle socket;
  PollResult result;
};

class FakeSockets final : public SocketLayer {
 public:
  explicit FakeSockets(FakeClock& clock) : clock_(clock) {}

  // The script. A datagram is ready from `arrives_at` on; each socket hands out its datagrams in
  // the order they arrive. A poll takes the first one ready by the end of its wait and moves time
  // to its arrival; a poll that finds nothing moves time by its whole wait.
  void Deliver(SocketHandle socket, std::vector<std::uint8_t> bytes, milliseconds arrives_at = {});
  void DeliverError(SocketHandle socket, milliseconds arrives_at = {});
  std::size_t Unread(SocketHandle socket) const;

  bool Startup() override;
  void Cleanup() override { events.push_back("cleanup"); }
  std::vector<std::string> HostAddresses() override { return host_addresses; }
  std::vector<LocalInterface> OwnInterfaces() override { return own_interfaces; }
  SocketHandle OpenSendSocket() override;
  SocketHandle OpenReceiveSocket(const std::string& local_ip, const std::string& group,
                                 std::uint16_t port) override;
  void SetMulticastInterface(SocketHandle socket, const std::string& local_ip) override;
  void WidenReceiveQueue(SocketHandle socket) override {
    events.push_back("widen " + std::to_string(socket));
  }
  void SendTo(SocketHandle socket, std::span<const std::uint8_t> bytes,
              const Ipv4Endpoint& to) override;
  PollResult Poll(SocketHandle socket, Datagram& into, milliseconds wait) override;
  void Close(SocketHandle socket) override;

  // Polls of one socket, and of those the ones that found nothing or a datagram (not errors).
  int PollsOf(SocketHandle socket) const;
  int CountedPollsOf(SocketHandle socket) const;

  bool startup_succeeds = true;
  std::vector<std::string> host_addresses;
  std::vector<LocalInterface> own_interfaces;

  // "startup", "open send 1", "open receive 2 10.0.0.1 224.0.0.1:13579", "close 1", "cleanup".
  std::vector<std::string> events;
  std::vector<SentDatagram> sent;
  std::vector<PollRecord> polls;

 private:
  struct Scripted {
    std::vector<std::uint8_t> bytes;
    milliseconds arrives_at;
    bool error;
  };
  void Queue(SocketHandle socket, Scripted item);

  FakeClock& clock_;
  SocketHandle next_handle_ = 1;
  std::map<SocketHandle, std::deque<Scripted>> queues_;
  std::map<SocketHandle, std::string> multicast_interface_;
};

}  // namespace quenby::testing
