// POSIX sockets. A Linux socket bound to a unicast address gets no multicast, so the receive
// socket of an interface is bound to the any-address and kept to its interface: bound to the
// interface's device, member of the group on that interface only, and deaf to the groups
// other sockets joined.
//
// Two interfaces can be two addresses of one device. Their receive sockets then share the port
// on that device, and Linux hands a unicast datagram to one of them, whichever address it was
// sent to. So each datagram's destination is read (IP_PKTINFO): one sent to the address of
// another interface waits for that interface's socket, and a poll of a socket also reads the
// other sockets of its device, where its own datagrams may have landed. The group's datagrams
// reach every socket of the device that joined, and stay where they arrived.
#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "protocol/in_addr.h"
#include "protocol/link_kind.h"
#include "protocol/socket_layer.h"

namespace quenby {
namespace {

// The card an address label names: "eth0:1" is an alias address of eth0, and the kernel knows
// only the card's name.
std::string CardOf(const std::string& label) {
  return label.substr(0, label.find(':'));
}

// The name of the card that carries `local_ip`, or empty.
std::string DeviceOf(const std::string& local_ip) {
  std::string name;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return name;
  const in_addr wanted = ToInAddr(local_ip);
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (address->sin_addr.s_addr == wanted.s_addr) {
      name = CardOf(entry->ifa_name);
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

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A datagram read from one receive socket for another, as Poll would have given it.
struct Arrival {
  bool error = false;  // a receive error, a datagram too long for the buffer included
  std::vector<std::uint8_t> bytes;
};

// As many datagrams as a socket's own queue holds for it by default, about; more are dropped
// as a full socket drops them.
constexpr std::size_t kMaxWaiting = 256;

struct ReceiveSocket {
  in_addr_t local = 0;  // the interface's address, network byte order
  unsigned device = 0;  // the device it is bound to; 0 when none was found
  std::deque<Arrival> waiting;
};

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

  std::vector<LocalInterface> OwnInterfaces() override {
    struct Found {
      unsigned index;
      LocalInterface interface;
    };
    std::vector<Found> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
      const unsigned flags = entry->ifa_flags;
      if ((flags & IFF_UP) == 0 || (flags & IFF_MULTICAST) == 0 || (flags & IFF_LOOPBACK) != 0)
        continue;
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text,
                sizeof text);
      const std::string card = CardOf(entry->ifa_name);
      const LinkKind link = LinkKindOf(ReadSysfsLink(
          "/sys/class/net", card, (flags & IFF_RUNNING) != 0, (flags & IFF_POINTOPOINT) != 0));
      found.push_back({if_nametoindex(card.c_str()), {entry->ifa_name, text, link}});
    }
    freeifaddrs(list);
    // By card, each card's addresses in the kernel's order (the primary first).
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.index < b.index; });
    std::vector<LocalInterface> interfaces;
    for (Found& entry : found) interfaces.push_back(std::move(entry.interface));
    return interfaces;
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
    SetOption(s, IPPROTO_IP, IP_PKTINFO, 1);
    const std::string device = DeviceOf(local_ip);
    if (!device.empty())
      setsockopt(s, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                 static_cast<socklen_t>(device.size()));
    receivers_[s] = {
        ToInAddr(local_ip).s_addr, device.empty() ? 0 : if_nametoindex(device.c_str()), {}};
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

  void WidenReceiveQueue(SocketHandle socket) override {
    if (socket != kNoSocket) SetOption(static_cast<int>(socket), SOL_SOCKET, SO_RCVBUF, 1 << 20);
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

  PollResult Poll(SocketHandle socket, Datagram& into, milliseconds wait) override {
    into = Datagram{};
    if (socket == kNoSocket) {
      usleep(static_cast<useconds_t>(wait.count() * 1000));
      return PollResult::Nothing;
    }
    const auto receiver = receivers_.find(static_cast<int>(socket));
    if (receiver == receivers_.end()) return PollSendSocket(static_cast<int>(socket), into, wait);

    const std::vector<int> readers = ReadersFor(receiver->first);
    const auto deadline = steady_clock::now() + wait;
    // Datagrams read for a sibling socket do not end the poll: it goes on while the device's
    // sockets have any ready, so that a zero wait still reaches its own datagrams behind them.
    // Bounded, as a sibling's queue is.
    for (std::size_t reads = 0; reads <= kMaxWaiting;) {
      std::deque<Arrival>& waiting = receiver->second.waiting;
      if (!waiting.empty()) {
        const Arrival arrival = std::move(waiting.front());
        waiting.pop_front();
        if (arrival.error) return PollResult::ReceiveError;
        std::copy(arrival.bytes.begin(), arrival.bytes.end(), into.bytes.begin());
        into.length = arrival.bytes.size();
        return PollResult::Received;
      }
      const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
      std::vector<pollfd> ready;
      for (int fd : readers) ready.push_back({fd, POLLIN, 0});
      if (::poll(ready.data(), ready.size(),
                 static_cast<int>(std::max<milliseconds::rep>(left.count(), 0))) <= 0)
        return PollResult::Nothing;
      for (const pollfd& entry : ready)
        if (entry.revents != 0) {
          ReadOne(entry.fd);
          ++reads;
        }
    }
    return PollResult::Nothing;
  }

  void Close(SocketHandle socket) override {
    if (socket == kNoSocket) return;
    receivers_.erase(static_cast<int>(socket));
    close(static_cast<int>(socket));
  }

 private:
  // A send socket gets only answers to its own source port: one read, nothing to route.
  static PollResult PollSendSocket(int socket, Datagram& into, milliseconds wait) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return PollResult::Nothing;
    // One byte more than the largest datagram kept: a longer one is a receive error.
    const ssize_t got =
        recv(socket, into.bytes.data(), into.bytes.size(), MSG_TRUNC | MSG_DONTWAIT);
    if (got < 0 || static_cast<std::size_t>(got) > kBufferSize) {
      into = Datagram{};
      return PollResult::ReceiveError;
    }
    into.length = static_cast<std::size_t>(got);
    return PollResult::Received;
  }

  // The socket itself first, then the other receive sockets of its device.
  std::vector<int> ReadersFor(int socket) const {
    std::vector<int> readers{socket};
    const unsigned device = receivers_.at(socket).device;
    for (const auto& [other, receiver] : receivers_)
      if (other != socket && receiver.device == device) readers.push_back(other);
    return readers;
  }

  // Reads one datagram from `socket` and queues it for the interface it was sent to.
  void ReadOne(int socket) {
    buffer_.fill(0);
    iovec part{buffer_.data(), buffer_.size()};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(socket, &message, MSG_TRUNC | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // taken meanwhile

    Arrival arrival;
    arrival.error = got < 0 || static_cast<std::size_t>(got) > kBufferSize;
    if (!arrival.error) arrival.bytes.assign(buffer_.begin(), buffer_.begin() + got);
    ReceiveSocket* owner = &receivers_.at(socket);
    if (!arrival.error) {
      if (ReceiveSocket* addressed = AddressedTo(message)) owner = addressed;
    }
    if (owner->waiting.size() < kMaxWaiting) owner->waiting.push_back(std::move(arrival));
  }

  // The receive socket of the interface whose address a unicast datagram was sent to, if any.
  ReceiveSocket* AddressedTo(msghdr& message) {
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO) continue;
      in_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(header), sizeof info);
      if (IN_MULTICAST(ntohl(info.ipi_addr.s_addr))) return nullptr;
      for (auto& [socket, receiver] : receivers_)
        if (receiver.local == info.ipi_addr.s_addr) return &receiver;
    }
    return nullptr;
  }

  std::map<int, ReceiveSocket> receivers_;
  std::array<std::uint8_t, kBufferSize + 1> buffer_{};
};

}  // namespace

SocketLayer& PlatformSockets() {
  static PosixSockets sockets;
  return sockets;
}

namespace {

// Binds `socket` to the card of `from`, or where the system refuses that, to `from` alone.
CardBinding BindFrom(int socket, const std::string& from) {
  // The route alone would pick the card by the destination, which two LANs may share.
  const std::string card = DeviceOf(from);
  if (card.empty()) return CardBinding::kFailed;
  const int to_card = setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, card.c_str(),
                                 static_cast<socklen_t>(card.size())) == 0
                          ? 0
                          : errno;
  const CardBinding binding = BindingAfterCardRequest(to_card);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr = ToInAddr(from);
  if (binding == CardBinding::kFailed ||
      bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    return CardBinding::kFailed;
  return binding;
}

TcpAttempt AttemptOf(int error) {
  switch (error) {
    case 0:
      return TcpAttempt::kConnected;
    case ECONNREFUSED:
      return TcpAttempt::kRefused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EADDRNOTAVAIL:
      return TcpAttempt::kUnreachable;
    default:
      return TcpAttempt::kSilent;
  }
}

}  // namespace

bool BindsToCard(const std::string& from) {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool to_card = BindFrom(probe, from) == CardBinding::kToCard;
  close(probe);
  return to_card;
}

TcpAttempt TcpConnectWithin(const Ipv4Endpoint& to, std::chrono::milliseconds wait,
                            const std::string& from) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return TcpAttempt::kUnreachable;
  if (!from.empty() && BindFrom(socket, from) == CardBinding::kFailed) {
    close(socket);
    return TcpAttempt::kUnreachable;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(to.port);
  address.sin_addr = ToInAddr(to.address);
  int error =
      connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  if (error == EINPROGRESS) {
    pollfd ready{socket, POLLOUT, 0};
    socklen_t length = sizeof error;
    if (poll(&ready, 1, static_cast<int>(wait.count())) != 1 ||
        getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      error = ETIMEDOUT;
  }
  close(socket);
  return AttemptOf(error);
}

std::optional<RouteWayOut> WayOutTo(const std::string& device) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(445);
  if (inet_pton(AF_INET, device.c_str(), &to.sin_addr) != 1) return std::nullopt;
  const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return std::nullopt;
  sockaddr_in from{};
  socklen_t length = sizeof from;
  const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0;
  close(probe);
  char text[INET_ADDRSTRLEN] = {};
  if (!routed || inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) == nullptr)
    return std::nullopt;
  return RouteWayOut{text, InterfaceOf(text)};
}

// Compared by card, so that two addresses of one card count as one way out.
unsigned InterfaceOf(const std::string& local_ip) {
  in_addr address{};
  if (inet_pton(AF_INET, local_ip.c_str(), &address) != 1) return 0;
  const std::string card = DeviceOf(local_ip);
  return card.empty() ? 0 : if_nametoindex(card.c_str());
}

void ShutDownConnectionsTo(const std::string& device, std::span<const std::uint16_t> ports) {
  in_addr wanted{};
  if (inet_pton(AF_INET, device.c_str(), &wanted) != 1) return;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return;
  const int own = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == own) continue;
    int type = 0;
    socklen_t type_length = sizeof type;
    sockaddr_in peer{};
    socklen_t peer_length = sizeof peer;
    const int socket = static_cast<int>(fd);
    if (getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &type_length) != 0 || type != SOCK_STREAM)
      continue;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0 ||
        peer.sin_family != AF_INET || peer.sin_addr.s_addr != wanted.s_addr)
      continue;
    if (std::ranges::find(ports, ntohs(peer.sin_port)) != ports.end()) shutdown(socket, SHUT_RDWR);
  }
  closedir(folder);
}

}  // namespace quenby
