// POSIX sockets. A Linux socket bound to a unicast address gets no multicast, so the receive
// socket of an interface is bound to the any-address and kept to its interface: bound to the
// interface's device, member of the group on that interface only, and deaf to the groups
// other sockets joined.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "protocol/socket_layer.h"

namespace quenby {
namespace {

in_addr ToInAddr(const std::string& dotted) {
  in_addr address{};
  inet_pton(AF_INET, dotted.c_str(), &address);
  return address;
}

// The name of the device that carries `local_ip`, or empty.
std::string DeviceOf(const std::string& local_ip) {
  std::string name;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return name;
  const in_addr wanted = ToInAddr(local_ip);
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (address->sin_addr.s_addr == wanted.s_addr) {
      name = entry->ifa_name;
      break;
    }
  }
  freeifaddrs(list);
  return name;
}

template <typename T>
void SetOption(int socket, int level, int name, const T& value) {
  setsockopt(socket, level, name, &value, sizeof value);
}

class PosixSockets final : public SocketLayer {
 public:
  bool Startup() override { return true; }
  void Cleanup() override {}

  std::vector<std::string> HostAddresses() override {
    std::vector<std::string> addresses;
    char host[128] = {};
    if (gethostname(host, sizeof host - 1) != 0) return addresses;
    // The resolver's own order, as the hosts file gives it; getaddrinfo would re-sort it.
    hostent entry{};
    hostent* found = nullptr;
    std::vector<char> scratch(16384);
    int error = 0;
    if (gethostbyname_r(host, &entry, scratch.data(), scratch.size(), &found, &error) != 0 ||
        found == nullptr || found->h_addrtype != AF_INET)
      return addresses;
    for (char** address = found->h_addr_list; *address != nullptr; ++address) {
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, *address, text, sizeof text);
      addresses.emplace_back(text);
    }
    return addresses;
  }

  SocketHandle OpenSendSocket() override {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return kNoSocket;
    SetOption(s, IPPROTO_IP, IP_MULTICAST_LOOP, static_cast<unsigned char>(0));
    return s;
  }

  SocketHandle OpenReceiveSocket(const std::string& local_ip, const std::string& group,
                                 std::uint16_t port) override {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return kNoSocket;
    SetOption(s, SOL_SOCKET, SO_REUSEADDR, 1);
    SetOption(s, IPPROTO_IP, IP_MULTICAST_ALL, 0);
    const std::string device = DeviceOf(local_ip);
    if (!device.empty())
      setsockopt(s, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                 static_cast<socklen_t>(device.size()));
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    bound.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(s, reinterpret_cast<const sockaddr*>(&bound), sizeof bound);
    ip_mreq membership{};
    membership.imr_multiaddr = ToInAddr(group);
    membership.imr_interface = ToInAddr(local_ip);
    SetOption(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, membership);
    SetOption(s, IPPROTO_IP, IP_MULTICAST_LOOP, static_cast<unsigned char>(0));
    return s;
  }

  void SetMulticastInterface(SocketHandle socket, const std::string& local_ip) override {
    if (socket == kNoSocket) return;
    SetOption(static_cast<int>(socket), IPPROTO_IP, IP_MULTICAST_IF, ToInAddr(local_ip));
  }

  void SendTo(SocketHandle socket, std::span<const std::uint8_t> bytes,
              const Ipv4Endpoint& to) override {
    if (socket == kNoSocket) return;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(to.port);
    target.sin_addr = ToInAddr(to.address);
    sendto(static_cast<int>(socket), bytes.data(), bytes.size(), 0,
           reinterpret_cast<const sockaddr*>(&target), sizeof target);
  }

  PollResult Poll(SocketHandle socket, Datagram& into, std::chrono::milliseconds wait) override {
    into = Datagram{};
    if (socket == kNoSocket) {
      usleep(static_cast<useconds_t>(wait.count() * 1000));
      return PollResult::Nothing;
    }
    pollfd ready{static_cast<int>(socket), POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return PollResult::Nothing;
    // One byte more than the largest datagram kept: a longer one is a receive error.
    const ssize_t got = recv(static_cast<int>(socket), into.bytes.data(), into.bytes.size(),
                             MSG_TRUNC | MSG_DONTWAIT);
    if (got < 0 || static_cast<std::size_t>(got) > kBufferSize) {
      into = Datagram{};
      return PollResult::ReceiveError;
    }
    into.length = static_cast<std::size_t>(got);
    return PollResult::Received;
  }

  void Close(SocketHandle socket) override {
    if (socket != kNoSocket) close(static_cast<int>(socket));
  }
};

}  // namespace

SocketLayer& PlatformSockets() {
  static PosixSockets sockets;
  return sockets;
}

}  // namespace quenby
