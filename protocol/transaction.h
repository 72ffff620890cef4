// One request and the wait for its answer, as every device operation runs it.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "protocol/device_table.h"
#include "protocol/message.h"
#include "protocol/net_session.h"
#include "protocol/surplus_answers.h"

namespace quenby {

enum class Operation {
  Login,
  QueryVolumes,
  QueryWorkgroup,
  QueryCodepage,
  QuerySharename,
  QueryIdeok,
  QueryBtFirmware,
  QueryDomain,
  SetStaticAddress,
  SetDhcp,
  SetParam5,
  SetWorkgroup,
  SetCodepage,
  SetAccessMode,
  SendControl,
  NotifyAddOn,
};

enum class SocketRole { None, Receive, Send };

// What a reply's address text must equal to be the answer.
enum class AddressTest {
  None,        // any device's reply with the right echo
  NotOthers,   // any address but one that another record of the table holds: a DHCP server
               // hands out no address in use, so such an answer is that other device's
  SelectedIp,  // the selected device's address
  NewIp,       // the address the device is being moved to
};

struct TransactionProfile {
  Operation operation;
  std::string_view name;
  int drain_polls;
  SocketRole drain_socket;
  MessageKind reply_kind;
  SocketRole wait_socket;
  AddressTest address_test;
  int attempt_limit;
};

const TransactionProfile& ProfileOf(Operation operation);

struct TransactionTargets {
  std::string_view selected_ip;  // finds the device's record
  std::string_view new_ip;       // for AddressTest::NewIp
};

inline constexpr std::chrono::milliseconds kAttemptPause{100};

// How long the profile's transaction runs when no answer comes: its drain, every counted poll
// and the pauses between them.
constexpr std::chrono::milliseconds UnansweredWorstCase(const TransactionProfile& profile) {
  return profile.drain_polls * kPollWait + (profile.attempt_limit + 1) * kPollWait +
         profile.attempt_limit * kAttemptPause;
}

// Datagrams of other kinds and receive errors cost no attempt, so a host that streams them
// could hold a transaction for ever: past this it ends as unanswered.
constexpr std::chrono::milliseconds TransactionCeiling(const TransactionProfile& profile) {
  return 2 * UnansweredWorstCase(profile);
}

// Builds the request for the device's key; returns its length (0: nothing to send).
using RequestBuilder = std::function<std::size_t(const DeviceKey&, RequestBuffer&)>;

// How a request is sent and its wait prepared. The default is the window's: one send, and the
// profile's drain of 10 ms polls.
//
// Otherwise the request is sent again after each `try_interval` without an accepted answer,
// `max_sends` times at most, but never while an answer is already queued: that is read first.
// The attempts and the ceiling stay the profile's, so an unanswered transaction ends when it
// would have ended sending once.
//
// With `drain_until_empty` (sockets made for this run, so that nothing in them predates it), the
// drain before the first send reads what is queued, without waiting, until none is left: on the
// profile's drain socket and on the wait socket, where nothing queued before the request went
// out can be its answer.
//
// With `listen_in_pauses`, the wait socket is read during each pause after a failed attempt, so
// that an answer is taken when it comes rather than after the pause: what the run sees of the
// device's latency is then its own, not the pause's.
struct Resend {
  std::chrono::milliseconds try_interval{0};
  int max_sends = 1;
  bool drain_until_empty = false;
  bool listen_in_pauses = false;
};

// Finds the selected device, drains stale datagrams, sends the request through the device's
// interface (once, unless `resend` says more) and waits for the profile's answer, from any of
// the sends. Nothing when no device has the selected address or no answer came within the
// attempt limit or the ceiling. With `surplus`, the copies it expects of earlier transactions'
// answers are passed over wherever they are read, and those that this one's sends may still
// draw are added to it.
std::optional<Datagram> RunTransaction(NetSession& session, const DeviceTable& devices,
                                       const TransactionProfile& profile,
                                       const TransactionTargets& targets,
                                       const RequestBuilder& build, const Resend& resend = {},
                                       SurplusAnswers* surplus = nullptr);

}  // namespace quenby
