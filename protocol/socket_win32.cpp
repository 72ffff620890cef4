// Windows Sockets. Each interface's receive socket is bound to the interface's own address,
// which on Windows also receives the group's datagrams that arrive through that interface.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <vector>

#include "protocol/adapter_links.h"
#include "protocol/in_addr.h"
#include "protocol/socket_layer.h"

namespace quenby {
namespace {

template <typename T>
void SetOption(SOCKET socket, int level, int name, const T& value) {
  setsockopt(socket, level, name, reinterpret_cast<const char*>(&value), sizeof value);
}

SOCKET AsSocket(SocketHandle handle) {
  return static_cast<SOCKET>(handle);
}

class WinSockets final : public SocketLayer {
 public:
  bool Startup() override {
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data) == 0;
  }
  void Cleanup() override { WSACleanup(); }

  std::vector<std::string> HostAddresses() override {
    std::vector<std::string> addresses;
    char host[128] = {};
    if (gethostname(host, sizeof host - 1) != 0) return addresses;
    const hostent* entry = gethostbyname(host);
    if (entry == nullptr || entry->h_addrtype != AF_INET) return addresses;
    for (char** address = entry->h_addr_list; *address != nullptr; ++address)
      addresses.emplace_back(inet_ntoa(*reinterpret_cast<const in_addr*>(*address)));
    return addresses;
  }

  // The window's list serves the command line too: the host name's addresses, without names,
  // each with its adapter's link.
  std::vector<LocalInterface> OwnInterfaces() override {
    const std::map<std::string, AdapterFacts> links = AdapterLinksByAddress();
    std::vector<LocalInterface> interfaces;
    for (std::string& address : HostAddresses()) {
      const auto link = links.find(address);
      const LinkKind kind = link == links.end() ? LinkKind::Unknown : LinkKindOf(link->second);
      interfaces.push_back({{}, std::move(address), kind});
    }
    return interfaces;
  }

  SocketHandle OpenSendSocket() override {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return kNoSocket;
    SetOption(s, IPPROTO_IP, IP_MULTICAST_LOOP, DWORD{0});
    return static_cast<SocketHandle>(s);
  }

  SocketHandle OpenReceiveSocket(const std::string& local_ip, const std::string& group,
                                 std::uint16_t port) override {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return kNoSocket;
    SetOption(s, SOL_SOCKET, SO_REUSEADDR, BOOL{TRUE});
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    bound.sin_addr = ToInAddr(local_ip);
    bind(s, reinterpret_cast<const sockaddr*>(&bound), sizeof bound);
    ip_mreq membership{};
    membership.imr_multiaddr = ToInAddr(group);
    membership.imr_interface = ToInAddr(local_ip);
    SetOption(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, membership);
    SetOption(s, IPPROTO_IP, IP_MULTICAST_LOOP, DWORD{0});
    return static_cast<SocketHandle>(s);
  }

  void SetMulticastInterface(SocketHandle socket, const std::string& local_ip) override {
    if (socket == kNoSocket) return;
    SetOption(AsSocket(socket), IPPROTO_IP, IP_MULTICAST_IF, ToInAddr(local_ip));
  }

  void WidenReceiveQueue(SocketHandle socket) override {
    if (socket != kNoSocket) SetOption(AsSocket(socket), SOL_SOCKET, SO_RCVBUF, int{1 << 20});
  }

  void SendTo(SocketHandle socket, std::span<const std::uint8_t> bytes,
              const Ipv4Endpoint& to) override {
    if (socket == kNoSocket) return;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(to.port);
    target.sin_addr = ToInAddr(to.address);
    sendto(AsSocket(socket), reinterpret_cast<const char*>(bytes.data()),
           static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&target),
           sizeof target);
  }

  PollResult Poll(SocketHandle socket, Datagram& into, std::chrono::milliseconds wait) override {
    into = Datagram{};
    if (socket == kNoSocket) {
      Sleep(static_cast<DWORD>(wait.count()));
      return PollResult::Nothing;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(AsSocket(socket), &readable);
    timeval timeout{0, static_cast<long>(wait.count() * 1000)};
    if (select(0, &readable, nullptr, nullptr, &timeout) <= 0) return PollResult::Nothing;
    // A datagram longer than the buffer fails with WSAEMSGSIZE: a receive error.
    const int got = recv(AsSocket(socket), reinterpret_cast<char*>(into.bytes.data()),
                         static_cast<int>(kBufferSize), 0);
    if (got == SOCKET_ERROR) {
      into = Datagram{};
      return PollResult::ReceiveError;
    }
    into.length = static_cast<std::size_t>(got);
    return PollResult::Received;
  }

  void Close(SocketHandle socket) override {
    if (socket != kNoSocket) closesocket(AsSocket(socket));
  }
};

}  // namespace

SocketLayer& PlatformSockets() {
  static WinSockets sockets;
  return sockets;
}

namespace {

// The socket library for as long as it lives: the caller may have ended its own use already.
struct SocketLibrary {
  SocketLibrary() { started = WSAStartup(MAKEWORD(2, 2), &data) == 0; }
  ~SocketLibrary() {
    if (started) WSACleanup();
  }
  WSADATA data{};
  bool started = false;
};

}  // namespace

// The address a connected socket leaves from, for the message, and the interface
// GetBestInterface picks, so that two addresses of one adapter count as one way out.
std::optional<RouteWayOut> WayOutTo(const std::string& device) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(445);
  if (inet_pton(AF_INET, device.c_str(), &to.sin_addr) != 1) return std::nullopt;
  const SocketLibrary library;
  const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (probe == INVALID_SOCKET) return std::nullopt;
  sockaddr_in from{};
  int length = sizeof from;
  const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0;
  closesocket(probe);
  char text[INET_ADDRSTRLEN] = {};
  if (!routed || inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) == nullptr)
    return std::nullopt;
  DWORD index = 0;
  if (GetBestInterface(to.sin_addr.s_addr, &index) != NO_ERROR) index = 0;
  return RouteWayOut{text, static_cast<unsigned>(index)};
}

unsigned InterfaceOf(const std::string& local_ip) {
  in_addr address{};
  if (inet_pton(AF_INET, local_ip.c_str(), &address) != 1) return 0;
  ULONG size = 0;
  if (GetIpAddrTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER || size == 0) return 0;
  std::vector<unsigned char> buffer(size);
  auto* table = reinterpret_cast<MIB_IPADDRTABLE*>(buffer.data());
  if (GetIpAddrTable(table, &size, FALSE) != NO_ERROR) return 0;
  for (DWORD row = 0; row < table->dwNumEntries; ++row)
    if (table->table[row].dwAddr == address.s_addr) return table->table[row].dwIndex;
  return 0;
}

}  // namespace quenby
