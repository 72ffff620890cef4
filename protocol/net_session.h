// The process-wide state of the device protocol: local interfaces, their sockets, the group and
// the ClientId.
#pragma once

#include <array>
#include <ctime>
#include <string>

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

  NetSession() {
    send_socket.fill(kNoSocket);
    recv_socket.fill(kNoSocket);
  }
};

// Six draws of the C library's generator seeded with `seed`, then four zero bytes.
ClientId MakeClientId(unsigned seed);

// Starts the socket library, takes the host's first eight addresses as interfaces, makes the
// ClientId and one send and one receive socket per interface. False only when the socket
// library cannot start; the session is then left not started. `group` is the multicast group
// every request goes to.
bool StartNetwork(NetSession& session, SocketLayer& sockets, Clock& clock,
                  std::string_view group = kGroupAddress);
// Closes every interface's send and receive socket, then ends the use of the socket library.
void StopNetwork(NetSession& session);

}  // namespace quenby
