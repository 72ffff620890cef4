// The one seam between the protocol and a platform's sockets: one implementation per platform
// (Windows Sockets, POSIX) and a scripted fake for the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/message.h"

namespace quenby {

using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

struct Ipv4Endpoint {
  std::string address;  // dotted text
  std::uint16_t port = 0;
};

enum class PollResult { Nothing, Received, ReceiveError };

// What the system says of the link under an interface: it decides how late the answers of the
// devices on it may come (protocol/link_kind.h).
enum class LinkKind {
  Unknown,       // the system says nothing of it, or a layer-2 tunnel (TAP) says nothing of
                 // the LAN behind it
  Wired,         // a cable, or a bridge, VLAN or bond of cables, with its link up
  Wireless,      // Wi-Fi, or a bridge, VLAN or bond with Wi-Fi below it
  PointToPoint,  // a tunnel or a dial-up link, with its link up
  Down,          // no carrier: nothing can answer on it
};

// One IPv4 address of the machine and the name of the interface that carries it (on Linux its
// label, such as "eth0" or "eth0:1"; empty where the platform gives none).
struct LocalInterface {
  std::string name;
  std::string address;  // dotted text
  LinkKind link = LinkKind::Unknown;
};

class SocketLayer {
 public:
  virtual ~SocketLayer() = default;

  // Starts the socket library; false when it cannot start.
  virtual bool Startup() = 0;
  virtual void Cleanup() = 0;
  // The IPv4 addresses the host's own name resolves to, in the resolver's order.
  virtual std::vector<std::string> HostAddresses() = 0;
  // The interfaces the command line uses. On Linux the machine's own: every IPv4 address of an
  // interface that is up and can multicast, loopback left out, in the order of the interfaces'
  // indexes. On Windows the host name's addresses, as the window takes them. Each with its link
  // as the system says it.
  virtual std::vector<LocalInterface> OwnInterfaces() = 0;
  // A UDP socket for requests, multicast loopback off. Failures give a socket that sends
  // nowhere and never receives, never an error.
  virtual SocketHandle OpenSendSocket() = 0;
  // A UDP socket on port `port` that receives the group's datagrams arriving through the
  // interface of `local_ip` and datagrams sent to `local_ip` itself, and nothing from other
  // interfaces; address reuse on, multicast loopback off.
  virtual SocketHandle OpenReceiveSocket(const std::string& local_ip, const std::string& group,
                                         std::uint16_t port) = 0;
  virtual void SetMulticastInterface(SocketHandle socket, const std::string& local_ip) = 0;
  // Gives a receive socket room for the answers of a LAN of hundreds of devices to one request,
  // which come all at once (within the system's own maximum). The command line's listing of
  // every device needs it; the window keeps the system's default.
  virtual void WidenReceiveQueue(SocketHandle socket) = 0;
  // Send errors are not reported: the caller waits as if the datagram went out.
  virtual void SendTo(SocketHandle socket, std::span<const std::uint8_t> bytes,
                      const Ipv4Endpoint& to) = 0;
  // Waits at most `wait` for one datagram on `socket` and reads it into `into` (zero-filled
  // first). A socket that could not be made finds nothing.
  virtual PollResult Poll(SocketHandle socket, Datagram& into, std::chrono::milliseconds wait) = 0;
  virtual void Close(SocketHandle socket) = 0;
};

// The platform's real sockets.
SocketLayer& PlatformSockets();

// How a TCP connection attempt ended: made (and closed at once), refused by the peer, no way
// there (no route, or nobody took the address on the link), or nothing heard within the wait.
enum class TcpAttempt { kConnected, kRefused, kUnreachable, kSilent };

// How a connection that must leave by a card is bound once the system has answered the request
// to bind it there (SO_BINDTODEVICE) with `error` (0: done): to the card; to the card's address
// alone, where binding to a card needs a privilege the program lacks (Linux before 5.7 without
// CAP_NET_RAW), so that it follows the system's route; or not at all.
enum class CardBinding { kToCard, kToAddressOnly, kFailed };
CardBinding BindingAfterCardRequest(int error);

// A TCP connection attempt to `to`, given up after `wait`. With `from` (an address of the
// machine) it leaves by that address's card, whatever the route says, or where the system
// refuses that, from the address alone. The Linux command line's check that a device's web page
// answers; POSIX only, since Windows asks WinINet as the window does.
TcpAttempt TcpConnectWithin(const Ipv4Endpoint& to, std::chrono::milliseconds wait,
                            const std::string& from = {});
// Whether a connection from `from` can be bound to its card here (see CardBinding).
bool BindsToCard(const std::string& from);

// The way the system's route to a device leaves the machine: the machine's address it leaves
// from, and the system's number of its interface (0 when the system does not say).
struct RouteWayOut {
  std::string address;
  unsigned index = 0;
};

// The way out of the system's route to `device`, none when there is no route: its address from
// a UDP socket connected to it, which sends nothing; its interface the card on Linux,
// GetBestInterface on Windows. Connections the program cannot bind to an interface (the SMB
// library's, WinINet's) take that way.
std::optional<RouteWayOut> WayOutTo(const std::string& device);
// The system's number of the interface that carries the machine's address `local_ip`, 0 when
// none is known.
unsigned InterfaceOf(const std::string& local_ip);

// Shuts down every TCP connection of this process to `device` on one of `ports`, whichever
// library opened it: one stuck in a write on it then learns at once that it is gone. POSIX only.
void ShutDownConnectionsTo(const std::string& device, std::span<const std::uint16_t> ports);

}  // namespace quenby
