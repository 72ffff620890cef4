#include "protocol/discovery.h"

namespace quenby {
namespace {

bool PassesFilters(const DiscoveryReply& reply, int type_filter, int subtype_filter) {
  return (type_filter == 0 || reply.device_type == type_filter) &&
         (subtype_filter == 0 || reply.device_subtype == subtype_filter);
}

void HandleReply(const Datagram& datagram, int iface, DeviceTable& devices, int type_filter,
                 int subtype_filter) {
  const MessageKind kind = KindOf(datagram);
  if (kind != MessageKind::DiscoverReply && kind != MessageKind::DiscoverReplyEx) return;
  auto reply = ReadDiscoveryReply(datagram);
  if (!reply) return;
  if (kind == MessageKind::DiscoverReplyEx && !PassesFilters(*reply, type_filter, subtype_filter))
    return;
  // The first answer for an address wins, whatever its kind and interface.
  if (devices.ContainsIp(reply->ip)) return;
  devices.Append({.name = std::move(reply->name),
                  .ip = std::move(reply->ip),
                  .netmask = std::move(reply->netmask),
                  .gateway = std::move(reply->gateway),
                  .dhcp = reply->dhcp == 0 ? std::string() : std::string(1, reply->dhcp),
                  .key = reply->key,
                  .iface = iface});
}

}  // namespace

void DiscoverDevices(NetSession& session, DeviceTable& devices, int type_filter,
                     int subtype_filter) {
  devices.Clear();
  if (session.state != NetSession::State::Running) return;
  SocketLayer& sockets = *session.sockets;
  Clock& clock = *session.clock;

  RequestBuffer request{};
  const std::size_t length = BuildDiscover(request, session.client_id);
  Datagram datagram;
  for (int i = 0; i < session.iface_count; ++i) {
    sockets.SetMulticastInterface(session.send_socket[i], session.local_ip[i]);
    for (int send = 0; send < 2; ++send) {
      sockets.SendTo(session.send_socket[i], std::span(request.data(), length), session.group_addr);
      clock.Pause(kDiscoverySendPause);
    }
    const std::chrono::milliseconds listen_end = clock.Now() + kDiscoveryListenCeiling;
    for (int poll = 0; poll < kDiscoveryPolls;) {
      const PollResult polled = sockets.Poll(session.recv_socket[i], datagram, kPollWait);
      if (polled == PollResult::ReceiveError) {  // not one of the polls
        if (clock.Now() >= listen_end) break;
        continue;
      }
      if (polled == PollResult::Received && CheckEcho(datagram, session.client_id))
        HandleReply(datagram, i, devices, type_filter, subtype_filter);
      if (++poll < kDiscoveryPolls) clock.Pause(kDiscoveryPollPause);
    }
  }
}

}  // namespace quenby
