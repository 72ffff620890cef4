#include "protocol/transaction.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quenby {
namespace {

using enum Operation;
using enum SocketRole;
using K = MessageKind;
using A = AddressTest;

// The Sets that do not move the device are tested against the selected device's address: the
// device keeps its address, so this takes its answer and no other device's, and needs nothing
// that their callers do not write.
constexpr std::array<TransactionProfile, 16> kProfiles{{
    {Login, "Login", 0, None, K::QueryReply, Receive, A::SelectedIp, 10},
    {QueryVolumes, "QueryVolumes", 11, Receive, K::QueryReply, Receive, A::SelectedIp, 20},
    {QueryWorkgroup, "QueryWorkgroup", 6, Receive, K::QueryReply, Receive, A::SelectedIp, 10},
    {QueryCodepage, "QueryCodepage", 11, Send, K::QueryReply, Receive, A::SelectedIp, 10},
    {QuerySharename, "QuerySharename", 11, Receive, K::QueryReply, Receive, A::SelectedIp, 20},
    {QueryIdeok, "QueryIdeok", 11, Receive, K::QueryReply, Receive, A::SelectedIp, 20},
    {QueryBtFirmware, "QueryBtFirmware", 11, Receive, K::QueryReply, Receive, A::SelectedIp, 20},
    {QueryDomain, "QueryDomain", 11, Receive, K::QueryReply, Receive, A::SelectedIp, 20},
    {SetStaticAddress, "SetStaticAddress", 0, None, K::SetReply, Receive, A::NewIp, 100},
    {SetDhcp, "SetDhcp", 0, None, K::SetReply, Receive, A::NotOthers, 100},
    {SetParam5, "SetParam5", 0, None, K::SetReply, Send, A::SelectedIp, 10},
    {SetWorkgroup, "SetWorkgroup", 0, None, K::SetReply, Receive, A::SelectedIp, 10},
    {SetCodepage, "SetCodepage", 0, None, K::SetReply, Receive, A::SelectedIp, 10},
    {SetAccessMode, "SetAccessMode", 0, None, K::SetReply, Receive, A::SelectedIp, 10},
    {SendControl, "SendControl", 0, None, K::SetReply, Receive, A::SelectedIp, 10},
    {NotifyAddOn, "NotifyAddOn", 0, None, K::SetReply, Receive, A::SelectedIp, 10},
}};

// ProfileOf finds an operation's row by its place in the enum, so the rows must keep its order.
constexpr bool ProfilesFollowTheOperations() {
  for (std::size_t i = 0; i < kProfiles.size(); ++i)
    if (kProfiles[i].operation != static_cast<Operation>(i)) return false;
  return true;
}
static_assert(ProfilesFollowTheOperations(), "the profile rows must follow the Operation enum");

SocketHandle SocketOf(const NetSession& session, int iface, SocketRole role) {
  return role == Send ? session.send_socket[iface] : session.recv_socket[iface];
}

// Reads what `socket` holds until a read without waiting finds nothing, handing each datagram to
// `read`. Bounded, so that a host streaming datagrams faster than they are read cannot hold it.
template <typename Read>
void DrainUntilEmpty(SocketLayer& sockets, SocketHandle socket, const Read& read) {
  constexpr int kMostReads = 1024;
  Datagram datagram;
  for (int i = 0; i < kMostReads; ++i) {
    const PollResult polled = sockets.Poll(socket, datagram, std::chrono::milliseconds{0});
    if (polled == PollResult::Nothing) return;
    if (polled == PollResult::Received) read(socket, datagram);
  }
}

bool HeldByAnother(const DeviceTable& devices, const DeviceRecord& device, std::string_view ip) {
  return std::any_of(
      devices.records().begin(), devices.records().end(),
      [&](const DeviceRecord& record) { return &record != &device && record.ip == ip; });
}

bool PassesAddressTest(const Datagram& reply, const TransactionProfile& profile,
                       const DeviceTable& devices, const DeviceRecord& device,
                       std::string_view target) {
  switch (profile.address_test) {
    case A::None:
      return true;
    case A::NotOthers:
      return !HeldByAnother(devices, device, ReplyAddressText(reply));
    case A::SelectedIp:
    case A::NewIp:
      return ReplyAddressText(reply) == target;
  }
  return false;
}

}  // namespace

const TransactionProfile& ProfileOf(Operation operation) {
  return kProfiles[static_cast<std::size_t>(operation)];
}

std::optional<Datagram> RunTransaction(NetSession& session, const DeviceTable& devices,
                                       const TransactionProfile& profile,
                                       const TransactionTargets& targets,
                                       const RequestBuilder& build, const Resend& resend,
                                       SurplusAnswers* surplus) {
  if (session.state != NetSession::State::Running) return std::nullopt;
  const DeviceRecord* device = devices.FindByIp(targets.selected_ip);
  if (device == nullptr) return std::nullopt;
  const int iface = device->iface;
  SocketLayer& sockets = *session.sockets;
  Clock& clock = *session.clock;
  const std::chrono::milliseconds started = clock.Now();
  const SocketHandle wait_socket = SocketOf(session, iface, profile.wait_socket);
  // Whether a datagram read on `socket` is a copy of an earlier answer, now accounted for.
  const auto is_surplus = [&](SocketHandle socket, const Datagram& datagram) {
    return surplus != nullptr && surplus->Take(socket, datagram, clock.Now());
  };

  Datagram datagram;
  if (resend.drain_until_empty) {
    if (profile.drain_polls > 0)
      DrainUntilEmpty(sockets, SocketOf(session, iface, profile.drain_socket), is_surplus);
    DrainUntilEmpty(sockets, wait_socket, is_surplus);
  } else {
    const SocketHandle drain_socket = SocketOf(session, iface, profile.drain_socket);
    for (int i = 0; i < profile.drain_polls; ++i)
      if (sockets.Poll(drain_socket, datagram, kPollWait) == PollResult::Received)
        is_surplus(drain_socket, datagram);
  }

  RequestBuffer request{};
  const std::size_t length = build(device->key, request);
  if (length == 0) return std::nullopt;
  // Copies still due of an earlier answer are read now: once the request is out, whatever
  // answers it is its answer, even when it is byte for byte the earlier one.
  if (surplus != nullptr) surplus->ReadBeforeSending(sockets, clock);
  const auto send = [&] {
    sockets.SetMulticastInterface(session.send_socket[iface], session.local_ip[iface]);
    sockets.SendTo(session.send_socket[iface], std::span(request.data(), length),
                   session.group_addr);
    return clock.Now();
  };
  const std::chrono::milliseconds first_sent = send();
  std::chrono::milliseconds last_sent = first_sent;
  int sends = 1;

  const std::string_view target =
      profile.address_test == A::NewIp ? targets.new_ip : targets.selected_ip;
  const std::chrono::milliseconds ceiling = started + TransactionCeiling(profile);
  int attempts = 0;
  // Whether the datagram read is the answer; if so, what it says of the device's latency and of
  // the copies still to come is noted.
  const auto is_answer = [&] {
    if (KindOf(datagram) != profile.reply_kind || !CheckEcho(datagram, session.client_id) ||
        !PassesAddressTest(datagram, profile, devices, *device, target))
      return false;
    if (surplus != nullptr) {
      const std::chrono::milliseconds now = clock.Now();
      if (sends == 1) surplus->ObserveLatency(now - last_sent);
      surplus->Expect(wait_socket, datagram, {sends, first_sent, last_sent}, now,
                      last_sent + UnansweredWorstCase(profile));
    }
    return true;
  };
  // A re-send that is due waits until what is already queued has been read: it may be the
  // answer, and a request answered needs no second send.
  bool send_due = false;
  for (;;) {
    if (clock.Now() >= ceiling) return std::nullopt;
    const PollResult polled =
        sockets.Poll(wait_socket, datagram, send_due ? std::chrono::milliseconds{0} : kPollWait);
    if (polled == PollResult::ReceiveError) continue;
    if (polled == PollResult::Received) {
      if (KindOf(datagram) != profile.reply_kind) continue;
      if (is_answer()) return datagram;
    } else if (send_due) {
      last_sent = send();
      ++sends;
      send_due = false;
      continue;
    }
    if (++attempts > profile.attempt_limit) return std::nullopt;
    if (resend.listen_in_pauses) {
      // The pause lasts as long, but an answer that comes in it is read as it comes.
      const std::chrono::milliseconds pause_end = clock.Now() + kAttemptPause;
      for (std::chrono::milliseconds now = clock.Now(); now < pause_end; now = clock.Now())
        if (sockets.Poll(wait_socket, datagram, pause_end - now) == PollResult::Received &&
            is_answer())
          return datagram;
    } else {
      clock.Pause(kAttemptPause);
    }
    send_due = sends < resend.max_sends && clock.Now() - last_sent >= resend.try_interval;
  }
}

}  // namespace quenby
