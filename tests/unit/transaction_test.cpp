// The transaction engine against the scripted socket layer: what it drains, where it sends and
// waits, which datagrams cost an attempt and how long it waits without an answer.
#include "protocol/transaction.h"

#include <gtest/gtest.h>

#include <variant>

#include "tests/fakes/fake_network.h"
#include "tests/unit/reply_bytes.h"

namespace quenby::testing {
namespace {

using namespace std::chrono_literals;
using Address = std::array<std::uint8_t, 4>;

constexpr Address kNear{192, 168, 1, 20};  // on interface 0
constexpr Address kFar{10, 0, 0, 20};      // on interface 1: the device the tests talk to
constexpr Address kOther{10, 0, 0, 21};    // another device on interface 1
constexpr Address kNewIp{10, 0, 0, 50};    // where SetStaticAddress moves the far device

struct ReceiveError {};
using Arrival = std::variant<Bytes, ReceiveError>;

DeviceRecord Record(std::string ip, DeviceKey key, int iface) {
  DeviceRecord record;
  record.ip = std::move(ip);
  record.key = key;
  record.iface = iface;
  return record;
}

// Two interfaces, a device on each; the tests talk to the far one, on interface 1.
class Bench {
 public:
  Bench() {
    sockets.host_addresses = {"192.168.1.5", "10.0.0.9"};
    started = StartNetwork(session, sockets, clock);
    devices.Append(Record("192.168.1.20", {{1, 1, 1, 1, 1, 1}, kNear}, 0));
    devices.Append(Record("10.0.0.20", {{0x00, 0x14, 0xfd, 0x2a, 0x3b, 0x4c}, kFar}, 1));
  }

  std::optional<Datagram> Transact(Operation operation, std::string_view selected_ip = "10.0.0.20",
                                   const Resend& resend = {}) {
    return RunTransaction(
        session, devices, ProfileOf(operation), {selected_ip, "10.0.0.50"},
        [&](const DeviceKey& key, RequestBuffer& out) {
          return BuildQuery(out, session.client_id, key, SubCode::QueryVolumes);
        },
        resend);
  }

  // A reply of `kind` from `from`, echoing this session's ClientId.
  Bytes Reply(MessageKind kind, Address from, std::string_view value = {}) const {
    Bytes bytes = QueryReplyBytes(session.client_id, from, value);
    bytes[0] = static_cast<std::uint8_t>(kind);
    return bytes;
  }
  Bytes WrongEcho(MessageKind kind, Address from) const {
    Bytes bytes = Reply(kind, from);
    bytes[3] ^= 0x01;
    return bytes;
  }

  void Script(SocketHandle socket, const std::vector<Arrival>& arrivals,
              std::chrono::milliseconds at = {}) {
    for (const Arrival& arrival : arrivals) {
      if (const Bytes* bytes = std::get_if<Bytes>(&arrival))
        sockets.Deliver(socket, *bytes, at);
      else
        sockets.DeliverError(socket, at);
    }
  }

  SocketHandle Socket(SocketRole role, int iface = 1) const {
    return role == SocketRole::Send ? session.send_socket[iface] : session.recv_socket[iface];
  }

  FakeClock clock;
  FakeSockets sockets{clock};
  NetSession session;
  DeviceTable devices;
  bool started = false;
};

class TransactionTest : public ::testing::Test, public Bench {
 protected:
  void SetUp() override { ASSERT_TRUE(started); }
};

// What each operation's transaction must do, written out apart from the engine's table.
struct ProfileCase {
  Operation operation;
  int drain_polls;
  SocketRole drain_socket;
  MessageKind reply_kind;
  SocketRole wait_socket;
  AddressTest address_test;
  int attempt_limit;
};

using enum Operation;
using enum SocketRole;
constexpr auto kQ = MessageKind::QueryReply;
constexpr auto kS = MessageKind::SetReply;
constexpr auto kSelected = AddressTest::SelectedIp;

const ProfileCase kProfileCases[] = {
    {Login, 0, None, kQ, Receive, kSelected, 10},
    {QueryVolumes, 11, Receive, kQ, Receive, kSelected, 20},
    {QueryWorkgroup, 6, Receive, kQ, Receive, kSelected, 10},
    {QueryCodepage, 11, Send, kQ, Receive, kSelected, 10},
    {QuerySharename, 11, Receive, kQ, Receive, kSelected, 20},
    {QueryIdeok, 11, Receive, kQ, Receive, kSelected, 20},
    {QueryBtFirmware, 11, Receive, kQ, Receive, kSelected, 20},
    {QueryDomain, 11, Receive, kQ, Receive, kSelected, 20},
    {SetStaticAddress, 0, None, kS, Receive, AddressTest::NewIp, 100},
    {SetDhcp, 0, None, kS, Receive, AddressTest::None, 100},
    {SetParam5, 0, None, kS, Send, kSelected, 10},
    {SetWorkgroup, 0, None, kS, Receive, kSelected, 10},
    {SetCodepage, 0, None, kS, Receive, kSelected, 10},
    {SetAccessMode, 0, None, kS, Receive, kSelected, 10},
    {SendControl, 0, None, kS, Receive, kSelected, 10},
    {NotifyAddOn, 0, None, kS, Receive, kSelected, 10},
};

void PrintTo(const ProfileCase& c, std::ostream* out) {
  *out << ProfileOf(c.operation).name;
}

class ProfileTest : public TransactionTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileTest, UnansweredWaitDrainsThenRunsOutTheAttemptLimit) {
  const ProfileCase& c = GetParam();
  const int limit = c.attempt_limit;
  ASSERT_FALSE(Transact(c.operation));

  ASSERT_EQ(sockets.sent.size(), 1u);
  const std::size_t drained = sockets.sent[0].polls_before;
  EXPECT_EQ(drained, static_cast<std::size_t>(c.drain_polls));
  for (std::size_t i = 0; i < drained; ++i)
    EXPECT_EQ(sockets.polls[i].socket, Socket(c.drain_socket)) << "drain poll " << i;
  ASSERT_EQ(sockets.polls.size(), drained + static_cast<std::size_t>(limit + 1));
  for (std::size_t i = drained; i < sockets.polls.size(); ++i)
    EXPECT_EQ(sockets.polls[i].socket, Socket(c.wait_socket)) << "wait poll " << i - drained;

  EXPECT_EQ(clock.pauses, std::vector<std::chrono::milliseconds>(limit, 100ms));
  EXPECT_EQ(clock.now, c.drain_polls * 10ms + (limit + 1) * 10ms + limit * 100ms);
}

TEST_P(ProfileTest, ReSendingKeepsTheWaitAndItsEnd) {
  // Again every 200 ms without an answer: after every second failed attempt (110 ms each).
  const ProfileCase& c = GetParam();
  ASSERT_FALSE(Transact(c.operation, "10.0.0.20", {200ms, 1000}));

  const std::size_t sends = 1 + static_cast<std::size_t>(c.attempt_limit / 2);
  ASSERT_EQ(sockets.sent.size(), sends);
  for (std::size_t i = 0; i < sends; ++i) {
    SCOPED_TRACE("send " + std::to_string(i));
    EXPECT_EQ(sockets.sent[i].socket, Socket(Send));
    EXPECT_EQ(sockets.sent[i].multicast_interface, "10.0.0.9");
    EXPECT_EQ(sockets.sent[i].bytes, sockets.sent[0].bytes);
    // Drained once, before the first send only; each re-send after two attempts and a look,
    // without waiting, for an answer already in.
    EXPECT_EQ(sockets.sent[i].polls_before, static_cast<std::size_t>(c.drain_polls) + 3 * i);
  }
  EXPECT_EQ(clock.pauses, std::vector<std::chrono::milliseconds>(c.attempt_limit, 100ms));
  EXPECT_EQ(clock.now, UnansweredWorstCase(ProfileOf(c.operation)));
}

TEST_P(ProfileTest, TakesTheFirstReplyOfItsKindThatPassesItsAddressTest) {
  const ProfileCase& c = GetParam();
  const MessageKind other_kind = c.reply_kind == kQ ? kS : kQ;
  const Address target = c.address_test == AddressTest::NewIp ? kNewIp : kFar;
  const Address stranger = c.address_test == AddressTest::NewIp ? kFar : kOther;
  // Arrives once the drain is over, on the socket the profile waits on.
  Script(Socket(c.wait_socket),
         {Reply(other_kind, target), Reply(c.reply_kind, stranger), Reply(c.reply_kind, target)},
         c.drain_polls * 10ms + 1ms);

  const auto answer = Transact(c.operation);
  ASSERT_TRUE(answer);
  EXPECT_EQ(KindOf(*answer), c.reply_kind);
  if (c.address_test == AddressTest::None) {
    EXPECT_EQ(ReplyAddressText(*answer), "10.0.0.21");
    EXPECT_TRUE(clock.pauses.empty());
  } else {
    // The other device's reply cost one attempt; the other kind cost none.
    EXPECT_EQ(ReplyAddressText(*answer), AddressText(target));
    EXPECT_EQ(clock.pauses, std::vector<std::chrono::milliseconds>{100ms});
  }
}

TEST_P(ProfileTest, UnknownDeviceFailsWithoutDrainingOrSending) {
  Script(Socket(Receive), {Reply(GetParam().reply_kind, kFar)});
  EXPECT_FALSE(Transact(GetParam().operation, "10.0.0.2"));  // a prefix of a known address
  EXPECT_TRUE(sockets.polls.empty());
  EXPECT_TRUE(sockets.sent.empty());
  EXPECT_EQ(clock.now, 0ms);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, ProfileTest, ::testing::ValuesIn(kProfileCases),
                         [](const auto& row) {
                           return std::string(ProfileOf(row.param.operation).name);
                         });

// Login on the far device (attempt limit 10); the scripted datagrams wait ahead of the answer.
TEST(TransactionAttempts, WhatCostsAnAttempt) {
  const Bench reference;
  const auto reply = [&](MessageKind kind, Address from) { return reference.Reply(kind, from); };
  const auto wrong_echo = [&] { return reference.WrongEcho(kQ, kFar); };
  Bytes short_reply = reply(kQ, kFar);
  short_reply.resize(6);
  Bytes echo_tail_differs = reply(kQ, kFar);
  echo_tail_differs[9] ^= 0xFF;
  const Bytes discover_of_another_utility = FromHex("01 aabbccddeeff00000000");

  struct Case {
    std::string name;
    std::vector<Arrival> before_answer;
    Bytes answer;
    int pauses;
    bool answered;
  };
  const Bytes answer = reply(kQ, kFar);
  const std::vector<Case> cases = {
      {"nothing in the way", {}, answer, 0, true},
      {"other kinds",
       {reply(kS, kFar), reply(MessageKind::DiscoverReply, kFar), discover_of_another_utility},
       answer,
       0,
       true},
      {"receive errors", {ReceiveError{}, ReceiveError{}}, answer, 0, true},
      {"echo bytes 7 to 10 are not compared", {}, echo_tail_differs, 0, true},
      {"wrong echo", {wrong_echo()}, answer, 1, true},
      {"reply too short to echo", {short_reply}, answer, 1, true},
      {"another device's reply", {reply(kQ, kOther)}, answer, 1, true},
      {"the interface's own address", {reply(kQ, {10, 0, 0, 9})}, answer, 1, true},
      {"ten costly replies leave the last attempt", std::vector<Arrival>(10, wrong_echo()), answer,
       10, true},
      {"eleven costly replies use them all", std::vector<Arrival>(11, wrong_echo()), answer, 10,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    bench.session.client_id = reference.session.client_id;
    bench.Script(bench.Socket(Receive), c.before_answer);
    bench.Script(bench.Socket(Receive), {c.answer});
    EXPECT_EQ(bench.Transact(Login).has_value(), c.answered);
    EXPECT_EQ(bench.clock.pauses.size(), static_cast<std::size_t>(c.pauses));
    EXPECT_EQ(bench.sockets.Unread(bench.Socket(Receive)), c.answered ? 0u : 1u);
  }
}

// Login on the far device, sent again every 200 ms: which answer ends the wait, and how many
// sends went out by then.
TEST(TransactionResend, AnyAnswerEndsTheSending) {
  struct Case {
    std::string name;
    Resend resend;
    std::vector<std::chrono::milliseconds> answers;  // arrival of each answer
    bool answered;
    std::size_t sends;
    std::chrono::milliseconds ends_at;
  };
  const std::vector<Case> cases = {
      {"once, as the window sends", {}, {}, false, 1, 1110ms},
      {"answered at once is sent once", {200ms, 11}, {0ms}, true, 1, 0ms},
      {"the answer to the second send", {200ms, 11}, {225ms}, true, 2, 225ms},
      {"a late answer to the first send, after the second", {200ms, 11}, {300ms}, true, 2, 330ms},
      {"at most max_sends", {200ms, 3}, {}, false, 3, 1110ms},
      {"after the last attempt nothing is taken", {200ms, 11}, {1200ms}, false, 6, 1110ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    for (const auto at : c.answers)
      bench.sockets.Deliver(bench.Socket(Receive), bench.Reply(kQ, kFar), at);
    EXPECT_EQ(bench.Transact(Login, "10.0.0.20", c.resend).has_value(), c.answered);
    EXPECT_EQ(bench.sockets.sent.size(), c.sends);
    EXPECT_EQ(bench.clock.now, c.ends_at);
  }
}

TEST_F(TransactionTest, SecondAnswerOfAReSentLoginIsNotTheNextSetsAnswer) {
  // The login went out twice and both answers come: the first ends it, the second arrives
  // while the Set that follows waits. It is of the other kind, so it costs the Set nothing and
  // the Set's own answer is taken.
  sockets.Deliver(Socket(Receive), Reply(kQ, kFar, "\x01"), 250ms);
  sockets.Deliver(Socket(Receive), Reply(kQ, kFar, "\x01"), 260ms);
  ASSERT_TRUE(Transact(Login, "10.0.0.20", {200ms, 11}));
  EXPECT_EQ(sockets.sent.size(), 2u);
  sockets.Deliver(Socket(Receive), Reply(kS, kFar), 270ms);

  const auto answer = Transact(SetWorkgroup, "10.0.0.20", {200ms, 11});
  ASSERT_TRUE(answer);
  EXPECT_EQ(KindOf(*answer), kS);
  EXPECT_EQ(sockets.sent.size(), 3u);
  EXPECT_EQ(clock.pauses.size(), 3u);  // all of them the login's
  EXPECT_EQ(sockets.Unread(Socket(Receive)), 0u);
}

TEST_F(TransactionTest, SteadyStreamOfOtherKindsLengthensTheWait) {
  // Another utility's chatter every 5 ms for one second, with a receive error now and then:
  // none of it is an attempt, so the ten pauses start only when it stops.
  for (auto at = 5ms; at <= 1000ms; at += 5ms) {
    sockets.Deliver(Socket(Receive), Reply(kS, kFar), at);
    if (at % 100ms == 0ms) sockets.DeliverError(Socket(Receive), at);
  }
  EXPECT_FALSE(Transact(Login));
  EXPECT_EQ(clock.pauses.size(), 10u);
  EXPECT_EQ(clock.now, 1000ms + 11 * 10ms + 10 * 100ms);
  EXPECT_EQ(sockets.Unread(Socket(Receive)), 0u);
}

TEST(TransactionCeiling, IsTwiceTheUnansweredWorstCase) {
  EXPECT_EQ(TransactionCeiling(ProfileOf(Operation::Login)), 2 * 1110ms);
  EXPECT_EQ(TransactionCeiling(ProfileOf(Operation::QueryVolumes)), 2 * 2320ms);
  EXPECT_EQ(TransactionCeiling(ProfileOf(Operation::SetStaticAddress)), 2 * 11010ms);
}

TEST_F(TransactionTest, StreamThatOutlastsTheCeilingEndsTheWaitUnanswered) {
  // A datagram of another kind or a receive error every millisecond for ten seconds: no poll
  // ever comes back empty, so only the ceiling ends the wait; the answer behind it is not read.
  struct Case {
    Operation operation;
    bool errors;
  };
  for (const Case c : {Case{Login, false}, Case{QueryVolumes, false}, Case{Login, true}}) {
    SCOPED_TRACE(std::string(ProfileOf(c.operation).name) + (c.errors ? " errors" : " kinds"));
    Bench bench;
    for (auto at = 0ms; at < 10000ms; at += 1ms) {
      if (c.errors)
        bench.sockets.DeliverError(bench.Socket(Receive), at);
      else
        bench.sockets.Deliver(bench.Socket(Receive), bench.Reply(kS, kFar), at);
    }
    bench.sockets.Deliver(bench.Socket(Receive), bench.Reply(kQ, kFar), 10000ms);
    const auto ceiling = TransactionCeiling(ProfileOf(c.operation));
    EXPECT_FALSE(bench.Transact(c.operation));
    EXPECT_GE(bench.clock.now, ceiling);
    EXPECT_LE(bench.clock.now, ceiling + 10ms);
    EXPECT_TRUE(bench.clock.pauses.empty());
    EXPECT_GT(bench.sockets.Unread(bench.Socket(Receive)), 0u);
  }
}

TEST_F(TransactionTest, AnswerInsideTheStreamIsStillTaken) {
  for (auto at = 0ms; at < 3000ms; at += 1ms) sockets.Deliver(Socket(Receive), Reply(kS, kFar), at);
  sockets.Deliver(Socket(Receive), Reply(kQ, kFar, "HDD_1"), 1500ms);
  const auto answer = Transact(QueryVolumes);
  ASSERT_TRUE(answer);
  EXPECT_EQ(ReplyValueText(*answer), "HDD_1");
}

TEST_F(TransactionTest, StaleReplyAfterTheDrainIsTakenAsTheAnswer) {
  // Twelve datagrams wait when the volumes query starts: the drain takes eleven, and the
  // twelfth, the far device's answer to an earlier workgroup query, passes every test.
  std::vector<Arrival> stale(11, Reply(kQ, kFar, "HDD_old"));
  Bytes workgroup_answer = Reply(kQ, kFar, "WORKGROUP");
  workgroup_answer[21] = static_cast<std::uint8_t>(SubCode::QueryWorkgroup);
  stale.push_back(workgroup_answer);
  Script(Socket(Receive), stale);
  sockets.Deliver(Socket(Receive), Reply(kQ, kFar, "HDD_1"), 150ms);

  const auto answer = Transact(QueryVolumes);
  ASSERT_TRUE(answer);
  EXPECT_EQ(ReplyValueText(*answer), "WORKGROUP");
  EXPECT_EQ(sockets.Unread(Socket(Receive)), 1u);
  EXPECT_EQ(clock.now, 0ms);  // every drain poll and the answer found a datagram ready
}

TEST_F(TransactionTest, TalksOnlyThroughTheDeviceInterface) {
  sockets.SetMulticastInterface(Socket(Send), "192.168.1.5");  // left over from elsewhere
  sockets.Deliver(Socket(Receive, 0), Reply(kQ, kFar));        // wrong interface: never seen
  ASSERT_FALSE(Transact(QueryVolumes));

  ASSERT_EQ(sockets.sent.size(), 1u);
  const SentDatagram& sent = sockets.sent[0];
  EXPECT_EQ(sent.socket, Socket(Send));
  EXPECT_EQ(sent.multicast_interface, "10.0.0.9");
  EXPECT_EQ(sent.to.address, "224.0.0.1");
  EXPECT_EQ(sent.to.port, 13579);
  RequestBuffer expected{};
  const std::size_t length = BuildQuery(expected, session.client_id,
                                        devices.FindByIp("10.0.0.20")->key, SubCode::QueryVolumes);
  EXPECT_EQ(ToHex(sent.bytes), ToHex(std::span(expected.data(), length)));

  for (const PollRecord& poll : sockets.polls) EXPECT_EQ(poll.socket, Socket(Receive));
  EXPECT_EQ(sockets.Unread(Socket(Receive, 0)), 1u);
}

TEST_F(TransactionTest, NothingToSendFailsAfterTheDrain) {
  const auto answer = RunTransaction(session, devices, ProfileOf(QueryWorkgroup), {"10.0.0.20", ""},
                                     [](const DeviceKey&, RequestBuffer&) { return 0; });
  EXPECT_FALSE(answer);
  EXPECT_TRUE(sockets.sent.empty());
}

TEST_F(TransactionTest, StoppedSessionSendsNothing) {
  StopNetwork(session);
  EXPECT_FALSE(Transact(Login));
  EXPECT_TRUE(sockets.sent.empty());
  EXPECT_TRUE(sockets.polls.empty());
}

}  // namespace
}  // namespace quenby::testing

namespace quenby::testing {
namespace {

TEST_F(TransactionTest, CommandLineDrainReadsWhatIsQueuedWithoutWaiting) {
  // Stale answers wait on both sockets of the code page's profile (drained: the send socket;
  // waited on: the receive socket); the device's own answer comes 5 ms after the send.
  Script(Socket(Send), std::vector<Arrival>(20, Reply(kQ, kFar, "stale")));
  Script(Socket(Receive), std::vector<Arrival>(30, Reply(kQ, kFar, "stale")));
  Script(Socket(Receive), {ReceiveError{}});
  sockets.Deliver(Socket(Receive), Reply(kQ, kFar, "850"), 5ms);

  const auto answer = Transact(QueryCodepage, "10.0.0.20", {100ms, 11, true});
  ASSERT_TRUE(answer);
  EXPECT_EQ(ReplyValueText(*answer), "850");
  ASSERT_EQ(sockets.sent.size(), 1u);
  // Every stale one read, and one empty read on each socket: no time spent before the send.
  EXPECT_EQ(sockets.sent[0].polls_before, 20u + 1 + 30 + 1 + 1);
  EXPECT_EQ(clock.now, 5ms);
}

TEST(SurplusAnswers, CopiesAreDueForTwiceTheLatencySeenAfterTheLastSend) {
  const Bench bench;
  Datagram refused, accepted;
  for (auto [datagram, value] : {std::pair{&refused, "\x00"}, std::pair{&accepted, "\x01"}}) {
    const Bytes bytes = bench.Reply(kQ, kFar, std::string_view(value, 1));
    std::copy(bytes.begin(), bytes.end(), datagram->bytes.begin());
    datagram->length = bytes.size();
  }
  {
    SCOPED_TRACE("no latency seen yet: the answer may have answered the first send");
    SurplusAnswers surplus;
    surplus.Expect(7, refused, {1, 0ms, 0ms}, 15ms, 1000ms);  // sent once: no copy to come
    EXPECT_FALSE(surplus.Take(7, refused, 15ms));
    surplus.Expect(7, refused, {2, 0ms, 110ms}, 125ms, 1000ms);
    EXPECT_TRUE(surplus.Take(7, refused, 360ms));
    surplus.Expect(7, refused, {2, 0ms, 110ms}, 125ms, 1000ms);
    EXPECT_FALSE(surplus.Take(7, refused, 361ms));
  }
  {
    SCOPED_TRACE("a device seen answering in 15 ms");
    SurplusAnswers surplus;
    surplus.ObserveLatency(15ms);
    surplus.ObserveLatency(5ms);
    EXPECT_EQ(surplus.Latency(), 15ms);
    surplus.Expect(7, refused, {3, 0ms, 200ms}, 215ms, 1000ms);
    EXPECT_FALSE(surplus.Take(8, refused, 220ms));   // another socket
    EXPECT_FALSE(surplus.Take(7, accepted, 220ms));  // another answer
    EXPECT_TRUE(surplus.Take(7, refused, 220ms));
    EXPECT_TRUE(surplus.Take(7, refused, 230ms));
    EXPECT_FALSE(surplus.Take(7, refused, 230ms));  // both copies came
    surplus.Expect(7, refused, {2, 0ms, 200ms}, 215ms, 1000ms);
    EXPECT_FALSE(surplus.Take(7, refused, 231ms));  // past its time: an answer again
  }
  {
    SCOPED_TRACE("never past the request's own wait");
    SurplusAnswers surplus;
    surplus.Expect(7, refused, {2, 0ms, 110ms}, 125ms, 200ms);
    EXPECT_TRUE(surplus.Take(7, refused, 200ms));
    surplus.Expect(7, refused, {2, 0ms, 110ms}, 125ms, 200ms);
    EXPECT_FALSE(surplus.Take(7, refused, 201ms));
  }
}

TEST(SurplusAnswers, AreReadBeforeTheNextSendUntilTheyCameOrTheirTimePassed) {
  struct Case {
    const char* name;
    std::vector<std::chrono::milliseconds> copies;  // arrivals
    std::chrono::milliseconds read_until;
  };
  const Case cases[] = {
      {"both copies came", {218ms, 222ms}, 222ms},
      {"one lost: until the time passed", {218ms}, 231ms},
      {"none came", {}, 231ms},
      {"one after its time is left for the next request", {218ms, 240ms}, 231ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    const SocketHandle socket = bench.Socket(Receive);
    const Bytes answer = bench.Reply(kS, kFar);
    Datagram taken;
    std::copy(answer.begin(), answer.end(), taken.bytes.begin());
    taken.length = answer.size();
    SurplusAnswers surplus;
    surplus.ObserveLatency(15ms);
    bench.clock.now = 215ms;
    surplus.Expect(socket, taken, {3, 0ms, 200ms}, 215ms, 1000ms);
    for (const auto at : c.copies) bench.sockets.Deliver(socket, answer, at);
    surplus.ReadBeforeSending(bench.sockets, bench.clock);
    EXPECT_EQ(bench.clock.now, c.read_until);
    EXPECT_FALSE(surplus.Take(socket, taken, bench.clock.now));  // none expected any more
    EXPECT_EQ(bench.sockets.Unread(socket), c.copies.size() == 2 && c.copies[1] > 231ms ? 1u : 0u);
  }
}

}  // namespace
}  // namespace quenby::testing
