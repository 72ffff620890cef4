#include "protocol/net_session.h"

#include <cstdlib>

namespace quenby {

ClientId MakeClientId(unsigned seed) {
  ClientId id{};
  std::srand(seed);
  for (int i = 0; i < 6; ++i) id[i] = static_cast<std::uint8_t>(std::rand() & 0xFF);
  return id;
}

bool StartNetwork(NetSession& session, SocketLayer& sockets, Clock& clock, std::string_view group) {
  if (!sockets.Startup()) return false;
  session = NetSession{};
  session.sockets = &sockets;
  session.clock = &clock;

  for (const std::string& address : sockets.HostAddresses()) {
    if (session.iface_count == kMaxInterfaces) break;
    session.local_ip[session.iface_count++] = address;
  }
  session.client_id = MakeClientId(static_cast<unsigned>(clock.NowSeconds()));
  session.group_addr = {std::string(group), kDevicePort};

  // All send sockets first, then all receive sockets.
  for (int i = 0; i < session.iface_count; ++i) session.send_socket[i] = sockets.OpenSendSocket();
  for (int i = 0; i < session.iface_count; ++i)
    session.recv_socket[i] =
        sockets.OpenReceiveSocket(session.local_ip[i], session.group_addr.address, kDevicePort);
  session.state = NetSession::State::Running;
  return true;
}

void StopNetwork(NetSession& session) {
  if (session.state != NetSession::State::Running) return;
  for (int i = 0; i < session.iface_count; ++i) {
    session.sockets->Close(session.send_socket[i]);
    session.sockets->Close(session.recv_socket[i]);
    session.send_socket[i] = session.recv_socket[i] = kNoSocket;
  }
  session.sockets->Cleanup();
  session.state = NetSession::State::Stopped;
}

}  // namespace quenby
