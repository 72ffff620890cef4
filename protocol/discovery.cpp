#include "protocol/discovery.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace quenby {
namespace {

bool PassesFilters(const DiscoveryReply& reply, int type_filter, int subtype_filter) {
  return (type_filter == 0 || reply.device_type == type_filter) &&
         (subtype_filter == 0 || reply.device_subtype == subtype_filter);
}

// The record a discovery reply of interface `iface` makes, or none when it is no reply, is
// malformed or falls outside the filters.
std::optional<DeviceRecord> RecordOf(const Datagram& datagram, int iface, int type_filter,
                                     int subtype_filter) {
  const MessageKind kind = KindOf(datagram);
  if (kind != MessageKind::DiscoverReply && kind != MessageKind::DiscoverReplyEx)
    return std::nullopt;
  auto reply = ReadDiscoveryReply(datagram);
  if (!reply) return std::nullopt;
  if (kind == MessageKind::DiscoverReplyEx && !PassesFilters(*reply, type_filter, subtype_filter))
    return std::nullopt;
  return DeviceRecord{.name = std::move(reply->name),
                      .ip = std::move(reply->ip),
                      .netmask = std::move(reply->netmask),
                      .gateway = std::move(reply->gateway),
                      .dhcp = reply->dhcp == 0 ? std::string() : std::string(1, reply->dhcp),
                      .key = reply->key,
                      .iface = iface};
}

void HandleReply(const Datagram& datagram, int iface, DeviceTable& devices, int type_filter,
                 int subtype_filter) {
  auto record = RecordOf(datagram, iface, type_filter, subtype_filter);
  // The first answer for an address wins, whatever its kind and interface.
  if (record && !devices.ContainsIp(record->ip)) devices.Append(std::move(*record));
}

// Reads at most this many datagrams from one socket in one round, so that a stream of them
// cannot hold a round.
constexpr int kReadsPerRound = 32;

struct AtOnceSearch {
  int type_filter = 3;
  int subtype_filter = 3;
  int datagram_limit = INT_MAX;       // per interface
  std::chrono::milliseconds quiet{};  // 0: no end for quiet
  std::string_view wanted_ip;         // empty: none
};

// What each interface heard, in the order it came, each address once per interface.
using Heard = std::array<std::vector<DeviceRecord>, kMaxInterfaces>;

bool Contains(const std::vector<DeviceRecord>& records, std::string_view ip) {
  return std::any_of(records.begin(), records.end(),
                     [&](const DeviceRecord& record) { return record.ip == ip; });
}

// Listens on every interface at once; true when the wanted device answered.
bool ListenAtOnce(NetSession& session, const AtOnceSearch& search, Heard& heard) {
  SocketLayer& sockets = *session.sockets;
  RequestBuffer request{};
  const std::size_t length = BuildDiscover(request, session.client_id);
  const auto send_everywhere = [&] {
    for (int i = 0; i < session.iface_count; ++i) {
      sockets.SetMulticastInterface(session.send_socket[i], session.local_ip[i]);
      sockets.SendTo(session.send_socket[i], std::span(request.data(), length), session.group_addr);
    }
  };
  const auto heard_anywhere = [&](std::string_view ip) {
    return std::any_of(heard.begin(), heard.end(),
                       [&](const std::vector<DeviceRecord>& list) { return Contains(list, ip); });
  };

  std::array<int, kMaxInterfaces> read{};
  std::chrono::milliseconds elapsed{0}, last_new{0};
  Datagram datagram;
  send_everywhere();
  for (;;) {
    if (elapsed == kDiscoverySendPause) send_everywhere();
    for (int i = 0; i < session.iface_count; ++i) {
      for (int n = 0; n < kReadsPerRound && read[i] < search.datagram_limit; ++n) {
        const PollResult polled =
            sockets.Poll(session.recv_socket[i], datagram, std::chrono::milliseconds{0});
        if (polled == PollResult::Nothing) break;
        if (polled == PollResult::ReceiveError) continue;
        ++read[i];
        if (!CheckEcho(datagram, session.client_id)) continue;
        auto record = RecordOf(datagram, i, search.type_filter, search.subtype_filter);
        if (!record || Contains(heard[i], record->ip)) continue;
        if (!heard_anywhere(record->ip)) last_new = elapsed;
        const bool wanted = !search.wanted_ip.empty() && record->ip == search.wanted_ip;
        heard[i].push_back(std::move(*record));
        if (wanted) return true;
      }
    }
    if (elapsed >= kAtOnceBudget) return false;
    if (search.quiet.count() > 0 && elapsed - last_new >= search.quiet) return false;
    session.clock->Pause(kAtOnceRound);
    elapsed += kAtOnceRound;
  }
}

// Interface by interface, as DiscoverDevices fills the table.
void Fill(DeviceTable& devices, Heard& heard) {
  for (std::vector<DeviceRecord>& list : heard)
    for (DeviceRecord& record : list)
      if (!devices.ContainsIp(record.ip)) devices.Append(std::move(record));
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

void DiscoverDevicesAtOnce(NetSession& session, DeviceTable& devices, int type_filter,
                           int subtype_filter) {
  devices.Clear();
  if (session.state != NetSession::State::Running || session.iface_count == 0) return;
  Heard heard;
  ListenAtOnce(session,
               {.type_filter = type_filter,
                .subtype_filter = subtype_filter,
                .datagram_limit = kDiscoveryPolls,
                .quiet = kAtOnceQuiet,
                .wanted_ip = {}},
               heard);
  Fill(devices, heard);
}

bool DiscoverDevice(NetSession& session, DeviceTable& devices, int type_filter, int subtype_filter,
                    std::string_view ip) {
  devices.Clear();
  if (session.state != NetSession::State::Running || session.iface_count == 0 || ip.empty())
    return false;
  Heard heard;
  const bool found = ListenAtOnce(session,
                                  {.type_filter = type_filter,
                                   .subtype_filter = subtype_filter,
                                   .datagram_limit = INT_MAX,
                                   .quiet = {},
                                   .wanted_ip = ip},
                                  heard);
  Fill(devices, heard);
  return found;
}

int DrainAfterDiscovery(NetSession& session, int iface) {
  if (session.state != NetSession::State::Running || iface < 0 || iface >= session.iface_count)
    return 0;
  // A bound per round, so that a stream of datagrams cannot hold one.
  constexpr int kReadsPerDrainRound = 1024;
  Datagram datagram;
  int drained = 0;
  for (std::chrono::milliseconds elapsed{0}; elapsed < kAtOnceBudget; elapsed += kAtOnceRound) {
    int read = 0;
    while (read < kReadsPerDrainRound &&
           session.sockets->Poll(session.recv_socket[iface], datagram,
                                 std::chrono::milliseconds{0}) != PollResult::Nothing)
      ++read;
    drained += read;
    if (read == 0) break;
    session.clock->Pause(kAtOnceRound);
  }
  return drained;
}

}  // namespace quenby
