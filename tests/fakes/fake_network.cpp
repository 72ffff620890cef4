#include "tests/fakes/fake_network.h"

#include <algorithm>
#include <cassert>

namespace quenby::testing {

void FakeClock::Pause(milliseconds duration) {
  now += stretch * duration;
  pauses.push_back(duration);
}

void FakeSockets::Queue(SocketHandle socket, Scripted item) {
  auto& queue = queues_[socket];
  // Keep arrival order; items arriving at the same time keep the order they were scripted in.
  auto later = std::upper_bound(
      queue.begin(), queue.end(), item.arrives_at,
      [](milliseconds at, const Scripted& queued) { return at < queued.arrives_at; });
  queue.insert(later, std::move(item));
}

void FakeSockets::Deliver(SocketHandle socket, std::vector<std::uint8_t> bytes,
                          milliseconds arrives_at) {
  assert(bytes.size() <= kBufferSize);
  Queue(socket, {std::move(bytes), arrives_at, false});
}

void FakeSockets::DeliverError(SocketHandle socket, milliseconds arrives_at) {
  Queue(socket, {{}, arrives_at, true});
}

std::size_t FakeSockets::Unread(SocketHandle socket) const {
  auto found = queues_.find(socket);
  return found == queues_.end() ? 0 : found->second.size();
}

bool FakeSockets::Startup() {
  events.push_back(startup_succeeds ? "startup" : "startup failed");
  return startup_succeeds;
}

SocketHandle FakeSockets::OpenSendSocket() {
  const SocketHandle socket = next_handle_++;
  events.push_back("open send " + std::to_string(socket));
  return socket;
}

SocketHandle FakeSockets::OpenReceiveSocket(const std::string& local_ip, const std::string& group,
                                            std::uint16_t port) {
  const SocketHandle socket = next_handle_++;
  events.push_back("open receive " + std::to_string(socket) + " " + local_ip + " " + group + ":" +
                   std::to_string(port));
  return socket;
}

void FakeSockets::SetMulticastInterface(SocketHandle socket, const std::string& local_ip) {
  multicast_interface_[socket] = local_ip;
}

void FakeSockets::SendTo(SocketHandle socket, std::span<const std::uint8_t> bytes,
                         const Ipv4Endpoint& to) {
  sent.push_back(
      {socket, {bytes.begin(), bytes.end()}, to, multicast_interface_[socket], polls.size()});
}

PollResult FakeSockets::Poll(SocketHandle socket, Datagram& into, milliseconds wait) {
  into = Datagram{};
  PollResult result = PollResult::Nothing;
  auto& queue = queues_[socket];
  if (!queue.empty() && queue.front().arrives_at <= clock_.now + wait) {
    // Ready now, or arrives while the poll waits.
    clock_.now = std::max(clock_.now, queue.front().arrives_at);
    Scripted item = std::move(queue.front());
    queue.pop_front();
    if (item.error) {
      result = PollResult::ReceiveError;
    } else {
      std::copy(item.bytes.begin(), item.bytes.end(), into.bytes.begin());
      into.length = item.bytes.size();
      result = PollResult::Received;
    }
  } else {
    clock_.now += wait;
  }
  polls.push_back({socket, result});
  return result;
}

void FakeSockets::Close(SocketHandle socket) {
  events.push_back("close " + std::to_string(socket));
}

int FakeSockets::PollsOf(SocketHandle socket) const {
  return static_cast<int>(std::count_if(polls.begin(), polls.end(),
                                        [&](const PollRecord& p) { return p.socket == socket; }));
}

int FakeSockets::CountedPollsOf(SocketHandle socket) const {
  return static_cast<int>(std::count_if(polls.begin(), polls.end(), [&](const PollRecord& p) {
    return p.socket == socket && p.result != PollResult::ReceiveError;
  }));
}

}  // namespace quenby::testing
