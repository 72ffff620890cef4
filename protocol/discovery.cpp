#include "protocol/discovery.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <unordered_set>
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
  if (!record) return;
  // The first answer for an address wins, whatever its kind and interface.
  if (!devices.ContainsIp(record->ip))
    devices.Append(std::move(*record));
  else
    devices.NoteLeftOut(std::move(*record));
}

// Reads at most this many datagrams from one socket in one round, so that a stream of them
// cannot hold a round.
constexpr int kReadsPerRound = 256;
// Distinct answers kept per wanted address, so that a host faking ever new ids has a bound too.
constexpr std::size_t kMaxWantedAnswers = 16;

using std::chrono::milliseconds;

struct AtOnceSearch {
  int type_filter = 3;
  int subtype_filter = 3;
  int datagram_limit = INT_MAX;          // per interface, repeated answers aside
  const WantedDevice* wanted = nullptr;  // none: a listing
};

// What one interface heard, in the order it came, each address once.
struct InterfaceHeard {
  std::vector<DeviceRecord> records;
  std::unordered_set<std::string> ips;
};
using Heard = std::array<InterfaceHeard, kMaxInterfaces>;

bool Matches(const DeviceRecord& record, const WantedDevice& wanted) {
  return (wanted.ip.empty() || record.ip == wanted.ip) &&
         (!wanted.device_id || record.key.device_id == *wanted.device_id) &&
         (!wanted.name || record.name == *wanted.name);
}

// Adds `record` unless that interface already has an answer from that device.
void AddAnswer(std::vector<DeviceRecord>& answers, const DeviceRecord& record) {
  const bool known = std::any_of(answers.begin(), answers.end(), [&](const DeviceRecord& other) {
    return other.iface == record.iface && other.key.device_id == record.key.device_id;
  });
  if (!known && answers.size() < kMaxWantedAnswers) answers.push_back(record);
}

// Listens on every interface at once until the search's end (see discovery.h).
DeviceSearch ListenAtOnce(NetSession& session, const AtOnceSearch& search, Heard& heard) {
  SocketLayer& sockets = *session.sockets;
  Clock& clock = *session.clock;
  RequestBuffer request{};
  const std::size_t length = BuildDiscover(request, session.client_id);
  const WantedDevice* wanted = search.wanted;

  DeviceSearch found;
  std::unordered_set<std::string> anywhere;
  std::array<int, kMaxInterfaces> counted{};
  int sends = 0;
  milliseconds last_send{0}, last_new{0};
  std::optional<milliseconds> found_at;
  milliseconds twin_wait = kTwinWait;
  // Per interface, what it has heard decides its wait, with what the system says of its link
  // (MayEndEarly): a wired LAN carries late answers too, from behind a Wi-Fi bridge or a
  // powerline adapter, or from a device busy with its disk.
  std::array<AnswersHeard, kMaxInterfaces> heard_so_far{};
  const auto all_prompt = [&] {
    for (int i = 0; i < session.iface_count; ++i) {
      bool another_at_once = false;
      for (int j = 0; j < session.iface_count; ++j)
        another_at_once = another_at_once || (j != i && heard_so_far[j] == AnswersHeard::AtOnce);
      if (!MayEndEarly(LinkOf(session, i), heard_so_far[i], another_at_once)) return false;
    }
    return true;
  };
  // Whether no interface can carry a late answer at all.
  const auto no_late_links = [&] {
    for (int i = 0; i < session.iface_count; ++i) {
      const LinkKind link = LinkOf(session, i);
      if (link != LinkKind::Down && link != LinkKind::PointToPoint) return false;
    }
    return true;
  };
  // The lowest interface on which the wanted device answered.
  int lowest_found = kMaxInterfaces;
  // The time of the next request, if one is due at all.
  const auto next_send = [&]() -> std::optional<milliseconds> {
    if (sends < kListingSends) return sends * kSendEvery;
    if (wanted != nullptr && !found_at) return last_send + kSearchSendEvery;
    return std::nullopt;
  };

  const milliseconds start = clock.Now();
  const auto elapsed = [&] { return clock.Now() - start; };
  Datagram datagram;
  for (bool cut_short = false;; cut_short = false) {
    if (const auto due = next_send(); due && elapsed() >= *due) {
      last_send = elapsed();
      ++sends;
      for (int i = 0; i < session.iface_count; ++i) {
        sockets.SetMulticastInterface(session.send_socket[i], session.local_ip[i]);
        sockets.SendTo(session.send_socket[i], std::span(request.data(), length),
                       session.group_addr);
      }
    }
    for (int i = 0; i < session.iface_count; ++i) {
      for (int n = 0; counted[i] < search.datagram_limit; ++n) {
        if (n == kReadsPerRound) {
          cut_short = true;
          break;
        }
        const PollResult polled =
            sockets.Poll(session.recv_socket[i], datagram, std::chrono::milliseconds{0});
        if (polled == PollResult::Nothing) break;
        if (polled == PollResult::ReceiveError) continue;
        std::optional<DeviceRecord> record;
        if (CheckEcho(datagram, session.client_id))
          record = RecordOf(datagram, i, search.type_filter, search.subtype_filter);
        if (!record) {
          ++counted[i];
          continue;
        }
        const milliseconds at = elapsed();
        if (at < kPromptAnswer)
          heard_so_far[i] = AnswersHeard::AtOnce;
        else if (heard_so_far[i] == AnswersHeard::Nothing)
          heard_so_far[i] = AnswersHeard::OnlyLate;
        const bool is_wanted = wanted != nullptr && Matches(*record, *wanted);
        if (wanted != nullptr) {
          if (is_wanted) {
            AddAnswer(found.wanted, *record);
            lowest_found = std::min(lowest_found, i);
            if (!found_at) {
              found_at = at;
              found.answer_took = at;
              twin_wait = TwinWaitAfter(at - last_send);
            }
          }
          if (!wanted->also_ip.empty() && record->ip == wanted->also_ip)
            AddAnswer(found.at_also_ip, *record);
        }
        InterfaceHeard& here = heard[i];
        if (here.ips.contains(record->ip)) continue;  // a repeated answer
        ++counted[i];
        // The wanted device is kept whatever came before it: the command takes its record.
        if (here.records.size() >= static_cast<std::size_t>(kMaxRecordsPerInterface) && !is_wanted)
          continue;
        if (anywhere.insert(record->ip).second) last_new = at;
        here.ips.insert(record->ip);
        here.records.push_back(std::move(*record));
      }
    }

    const milliseconds now = elapsed();
    if (now >= kAtOnceBudget) break;
    const bool prompt = all_prompt();
    const bool heard_out = !next_send() &&
                           now >= last_send + (prompt ? kPromptAnswer : kLateAnswer) &&
                           now - last_new >= kAtOnceQuiet;
    if (wanted == nullptr) {
      if (heard_out) break;
    } else if (found_at) {
      // Who else answers for the device's address, or for the one it moves to, answers the same
      // requests: on a wired LAN within the same few milliseconds. A query may take the first
      // device that answers; a change must reach the one a listing shows, the device at its
      // lowest interface, so one heard only above the first waits for the lower ones as long
      // as a listing would.
      // A device that answered late may have twins as late, whoever else answered at once; and
      // a device answering at once says nothing of the one at the address it moves to, which
      // gets the late-answer wait wherever a late answer can come.
      const bool twins_prompt = prompt && *found_at < kPromptAnswer;
      const bool twins_heard_out =
          now >= *found_at + (twins_prompt ? twin_wait : kLateAnswer) &&
          (wanted->also_ip.empty() || no_late_links() || now >= *found_at + kLateAnswer);
      if (!wanted->to_change  ? now >= *found_at + twin_wait
          : lowest_found == 0 ? twins_heard_out
                              : twins_heard_out && heard_out)
        break;
    }
    // A round cut short by a burst goes on at once, before the socket's queue overflows.
    if (!cut_short) clock.Pause(std::min(kAtOnceRound, kAtOnceBudget - now));
  }
  const auto by_interface = [](const DeviceRecord& a, const DeviceRecord& b) {
    return a.iface < b.iface;
  };
  std::stable_sort(found.wanted.begin(), found.wanted.end(), by_interface);
  std::stable_sort(found.at_also_ip.begin(), found.at_also_ip.end(), by_interface);
  return found;
}

// Interface by interface, as DiscoverDevices fills the table.
void Fill(DeviceTable& devices, Heard& heard) {
  std::unordered_set<std::string> listed;
  for (InterfaceHeard& here : heard)
    for (DeviceRecord& record : here.records)
      if (listed.insert(record.ip).second)
        devices.Append(std::move(record));
      else
        devices.NoteLeftOut(std::move(record));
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
                           int subtype_filter, bool all) {
  devices.Clear();
  if (session.state != NetSession::State::Running || session.iface_count == 0) return;
  Heard heard;
  ListenAtOnce(session,
               {.type_filter = type_filter,
                .subtype_filter = subtype_filter,
                .datagram_limit = all ? INT_MAX : kDiscoveryPolls,
                .wanted = nullptr},
               heard);
  Fill(devices, heard);
}

DeviceSearch DiscoverDevice(NetSession& session, DeviceTable& devices, int type_filter,
                            int subtype_filter, const WantedDevice& wanted) {
  devices.Clear();
  if (session.state != NetSession::State::Running || session.iface_count == 0 ||
      (wanted.ip.empty() && !wanted.device_id && !wanted.name))
    return {};
  Heard heard;
  DeviceSearch found = ListenAtOnce(session,
                                    {.type_filter = type_filter,
                                     .subtype_filter = subtype_filter,
                                     .datagram_limit = INT_MAX,
                                     .wanted = &wanted},
                                    heard);
  Fill(devices, heard);
  return found;
}

const DeviceRecord* OneDevice(const std::vector<DeviceRecord>& answers) {
  if (answers.empty()) return nullptr;
  for (const DeviceRecord& answer : answers)
    if (answer.key.device_id != answers.front().key.device_id) return nullptr;
  return &answers.front();
}

int DrainAfterDiscovery(NetSession& session, int iface) {
  if (session.state != NetSession::State::Running || iface < 0 || iface >= session.iface_count)
    return 0;
  // A bound per round, so that a stream of datagrams cannot hold one.
  constexpr int kReadsPerDrainRound = 1024;
  Clock& clock = *session.clock;
  Datagram datagram;
  int drained = 0;
  const milliseconds start = clock.Now();
  for (milliseconds now{0}; now < kAtOnceBudget; now = clock.Now() - start) {
    int read = 0;
    while (read < kReadsPerDrainRound &&
           session.sockets->Poll(session.recv_socket[iface], datagram,
                                 std::chrono::milliseconds{0}) != PollResult::Nothing)
      ++read;
    drained += read;
    if (read == 0) break;
    clock.Pause(std::min(kAtOnceRound, kAtOnceBudget - now));
  }
  return drained;
}

int CountUnlistedAnswers(NetSession& session, const DeviceTable& devices, int type_filter,
                         int subtype_filter) {
  if (session.state != NetSession::State::Running) return 0;
  // Bounded, as the listing with --all is.
  constexpr int kMostRead = kMaxInterfaces * kMaxRecordsPerInterface;
  std::unordered_set<std::string> unlisted;
  Datagram datagram;
  int read = 0;
  for (int i = 0; i < session.iface_count; ++i) {
    for (PollResult polled = PollResult::Nothing;
         read < kMostRead &&
         (polled = session.sockets->Poll(session.recv_socket[i], datagram,
                                         std::chrono::milliseconds{0})) != PollResult::Nothing;) {
      ++read;
      if (polled == PollResult::ReceiveError || !CheckEcho(datagram, session.client_id)) continue;
      const auto record = RecordOf(datagram, i, type_filter, subtype_filter);
      if (record && !devices.ContainsIp(record->ip)) unlisted.insert(record->ip);
    }
  }
  return static_cast<int>(unlisted.size());
}

}  // namespace quenby
