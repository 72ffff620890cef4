// The process-wide state of the device protocol: local interfaces, their sockets, the group and
// the ClientId.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "protocol/clock.h"
#include "protocol/message.h"
#include "protocol/socket_layer.h"

namespace quenby {

inline constexpr int kMaxInterfaces = 8;
// Every wait for a datagram is one readiness poll of this length on one socket.
inline constexpr std::chrono::milliseconds kPollWait{10};

struct NetSession {
  enum class State { NotStarted, Running, Stopped };

  int iface_count = 0;
  std::array<std::string, kMaxInterfaces> local_ip;
  std::array<SocketHandle, kMaxInterfaces> send_socket;
  std::array<SocketHandle, kMaxInterfaces> recv_socket;
  Ipv4Endpoint group_addr;
  ClientId client_id{};

  State state = State::NotStarted;
  SocketLayer* sockets = nullptr;
  Clock* clock = nullptr;

  // Every interface the list gave, those in use and those left out; and for each one in use
  // its index in that list, as the command line shows it and --iface takes it.
  std::vector<LocalInterface> listed;
  std::array<int, kMaxInterfaces> iface_number{0, 1, 2, 3, 4, 5, 6, 7};
  // Why no interface is in use when the choice named none or several; empty otherwise.
  std::string choice_error;

  NetSession() {
    send_socket.fill(kNoSocket);
    recv_socket.fill(kNoSocket);
  }
};

// What the system says of the link of the session's interface `iface` (Unknown for the host
// name's addresses, which come without it).
inline LinkKind LinkOf(const NetSession& session, int iface) {
  const int listed = session.iface_number[iface];
  return listed < static_cast<int>(session.listed.size()) ? session.listed[listed].link
                                                          : LinkKind::Unknown;
}

// Where a session's interfaces come from: the host name's addresses (the window), or the
// interfaces the socket layer gives the command line.
enum class InterfaceSource { HostName, OwnInterfaces };

// The listed interfaces a session uses: the first kMaxInterfaces when `only` is empty, otherwise
// the one it names by index in the list, by name or by address; or why it names none or several.
struct InterfaceChoice {
  std::vector<int> indexes;
  std::string error;
};
InterfaceChoice ChooseInterfaces(const std::vector<LocalInterface>& listed, std::string_view only);

// Six draws of the C library's generator seeded with `seed`, then four zero bytes.
ClientId MakeClientId(unsigned seed);

// Starts the socket library, takes the host's first eight addresses as interfaces, makes the
// ClientId and one send and one receive socket per interface. False only when the socket
// library cannot start; the session is then left not started. `group` is the multicast group
// every request goes to.
bool StartNetwork(NetSession& session, SocketLayer& sockets, Clock& clock,
                  std::string_view group = kGroupAddress);
// The same from `source`, on the interfaces ChooseInterfaces takes. The command line's own
// interfaces are listed in the order of their addresses (the window's keep the host name's
// order). A choice that names none or several leaves the session running with no interface and
// says why in `choice_error`.
bool StartNetwork(NetSession& session, SocketLayer& sockets, Clock& clock, std::string_view group,
                  InterfaceSource source, std::string_view only);
// Closes every interface's send and receive socket, then ends the use of the socket library.
void StopNetwork(NetSession& session);

}  // namespace quenby
