// The device operations against the scripted socket layer: what each sends, which answer it
// takes, what it writes, and what it leaves alone when no answer comes.
#include "protocol/operations.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_network.h"
#include "tests/unit/reply_bytes.h"

namespace quenby::testing {
namespace {

using namespace std::chrono_literals;
using Address = std::array<std::uint8_t, 4>;

constexpr Address kDevice{10, 0, 0, 20};  // the selected device, on interface 0
constexpr Address kOther{10, 0, 0, 21};   // another device on the same LAN
constexpr Address kNewIp{10, 0, 0, 50};

class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sockets.host_addresses = {"10.0.0.9"};
    ASSERT_TRUE(StartNetwork(state.session, sockets, clock));
    for (const auto& [ip, addr] : {std::pair{"10.0.0.20", kDevice}, {"10.0.0.21", kOther}}) {
      DeviceRecord record;
      record.ip = ip;
      record.netmask = "255.255.255.0";
      record.gateway = "10.0.0.1";
      record.key = {{0x00, 0x14, 0xfd, 0x01, 0x02, addr[3]}, addr};
      state.devices.Append(record);
    }
    state.context.selected_ip.Set("10.0.0.20");
    state.trace = [this](std::string_view line) { trace.append(line); };
  }

  SocketHandle Receive() const { return state.session.recv_socket[0]; }
  SocketHandle Send() const { return state.session.send_socket[0]; }

  // Arrives just after the drain of the longest profile, so every operation sees it.
  void Answer(const Bytes& bytes, std::chrono::milliseconds at = 111ms) {
    sockets.Deliver(Receive(), bytes, at);
  }
  Bytes QueryReply(std::string_view value, Address from = kDevice) const {
    return QueryReplyBytes(state.session.client_id, from, value);
  }
  Bytes SetReply(Address from = kDevice) const {
    return SetReplyBytes(state.session.client_id, from);
  }

  // The one request sent, as hex.
  std::string SentHex() const {
    EXPECT_EQ(sockets.sent.size(), 1u);
    return sockets.sent.empty() ? "" : ToHex(sockets.sent[0].bytes);
  }
  std::string Header(int kind, int subcode) const {
    const DeviceKey& key = state.devices.records()[0].key;
    Bytes header{static_cast<std::uint8_t>(kind)};
    header.insert(header.end(), state.session.client_id.begin(), state.session.client_id.end());
    header.insert(header.end(), key.device_id.begin(), key.device_id.end());
    header.insert(header.end(), key.addr.begin(), key.addr.end());
    header.push_back(static_cast<std::uint8_t>(subcode));
    header.insert(header.end(), {0, 0});
    return ToHex(header);
  }
  static std::string Padded(std::string_view text, std::size_t width) {
    Bytes bytes(text.begin(), text.end());
    bytes.resize(width, 0);
    return ToHex(bytes);
  }

  FakeClock clock;
  FakeSockets sockets{clock};
  ProtocolState state;
  std::string trace;
};

// The six queries that write one field of the context.
struct FieldQuery {
  const char* name;
  std::int32_t (*run)(ProtocolState&);
  BoundedText RequestContext::*field;
  int subcode;
  std::chrono::milliseconds unanswered;  // drain included
};

const FieldQuery kFieldQueries[] = {
    {"workgroup", QueryWorkgroup, &RequestContext::workgroup, 6, 60ms + 11 * 10ms + 1000ms},
    {"codepage", QueryCodepage, &RequestContext::codepage, 9, 110ms + 11 * 10ms + 1000ms},
    {"ideok", QueryIdeok, &RequestContext::ideok, 11, 110ms + 21 * 10ms + 2000ms},
    {"sharename", QuerySharename, &RequestContext::sharename, 12, 110ms + 21 * 10ms + 2000ms},
    {"bt_firmware", QueryBtFirmware, &RequestContext::bt_firmware, 15, 110ms + 21 * 10ms + 2000ms},
    {"domain", QueryDomain, &RequestContext::domain, 18, 110ms + 21 * 10ms + 2000ms},
};

TEST_F(OperationsTest, QueriesWriteTheirFieldAndTraceLine) {
  for (const FieldQuery& q : kFieldQueries) {
    SCOPED_TRACE(q.name);
    sockets.sent.clear();
    trace.clear();
    BoundedText& field = state.context.*q.field;
    field.Set("old");
    Answer(QueryReply("7"), clock.now + 111ms);

    EXPECT_EQ(q.run(state), 1);
    EXPECT_EQ(field.view(), "7");
    EXPECT_EQ(trace, std::string(q.name) + "=7\n");
    EXPECT_EQ(SentHex(), Header(3, q.subcode) + "00000000");
  }
}

TEST_F(OperationsTest, UnansweredQueryKeepsItsFieldAndRunsOutItsLimit) {
  for (const FieldQuery& q : kFieldQueries) {
    SCOPED_TRACE(q.name);
    BoundedText& field = state.context.*q.field;
    field.Set("old");
    const auto started = clock.now;

    EXPECT_EQ(q.run(state), 0);
    EXPECT_EQ(field.view(), "old");
    EXPECT_EQ(clock.now - started, q.unanswered);
  }
  EXPECT_EQ(trace, "");
}

TEST_F(OperationsTest, EmptyAnswerEmptiesTheField) {
  state.context.codepage.Set("437");
  Answer(QueryReply(""));  // exactly 28 bytes
  EXPECT_EQ(QueryCodepage(state), 1);
  EXPECT_EQ(state.context.codepage.view(), "");
  EXPECT_EQ(trace, "codepage=\n");
}

TEST_F(OperationsTest, AnswerWiderThanItsFieldIsRefused) {
  // sharename holds 19 characters, ideok 7.
  const std::pair<std::int32_t (*)(ProtocolState&), BoundedText RequestContext::*> cases[] = {
      {QuerySharename, &RequestContext::sharename}, {QueryIdeok, &RequestContext::ideok}};
  for (const auto& [run, member] : cases) {
    BoundedText& field = state.context.*member;
    field.Set("old");
    Answer(QueryReply(std::string(field.max_length() + 1, 'A')), clock.now + 111ms);
    EXPECT_EQ(run(state), 0);
    EXPECT_EQ(field.view(), "old");

    Answer(QueryReply(std::string(field.max_length(), 'B')), clock.now + 111ms);
    EXPECT_EQ(run(state), 1);
    EXPECT_EQ(field.str(), std::string(field.max_length(), 'B'));
  }
}

TEST_F(OperationsTest, ShareNameAnswerTellsATooLongNameFromSilence) {
  state.context.sharename.Set("old");
  EXPECT_EQ(QuerySharenameAnswer(state), QueryAnswer::None);
  Answer(QueryReply(std::string(20, 'A')), clock.now + 111ms);
  EXPECT_EQ(QuerySharenameAnswer(state), QueryAnswer::TooLong);
  EXPECT_EQ(state.context.sharename.view(), "old");
  Answer(QueryReply("HDD_1"), clock.now + 111ms);
  EXPECT_EQ(QuerySharenameAnswer(state), QueryAnswer::Written);
  EXPECT_EQ(state.context.sharename.view(), "HDD_1");
}

TEST_F(OperationsTest, VolumesAreSplitAndDeduplicated) {
  state.volumes.Fill("STALE");
  Answer(QueryReply("HDD_1::USB_A:HDD_1:"));
  EXPECT_EQ(QueryVolumes(state), 1);
  ASSERT_EQ(state.volumes.count(), 2);
  EXPECT_EQ(state.volumes.entries()[0].name, "HDD_1");
  EXPECT_EQ(state.volumes.entries()[1].name, "USB_A");
  EXPECT_EQ(trace, "");  // the volume list has no trace line
}

TEST_F(OperationsTest, UnansweredVolumesLeaveAnEmptyListAfterAboutTwoSeconds) {
  state.volumes.Fill("STALE");
  EXPECT_EQ(QueryVolumes(state), 0);
  EXPECT_EQ(state.volumes.count(), 0);
  EXPECT_EQ(clock.now, 110ms + 21 * 10ms + 2000ms);
}

TEST_F(OperationsTest, UnknownDeviceFailsAtOnceWithoutSending) {
  state.context.selected_ip.Set("10.0.0.99");
  state.volumes.Fill("STALE");
  for (auto* run : {Login, QueryVolumes, QueryDomain, SetStaticAddress, SetDhcp, NotifyAddOn})
    EXPECT_EQ(run(state), 0);
  EXPECT_EQ(state.volumes.count(), 0);
  EXPECT_TRUE(sockets.sent.empty());
  EXPECT_EQ(clock.now, 0ms);
}

TEST_F(OperationsTest, LoginReturnsTheResultByteSignExtended) {
  const std::pair<std::string, std::int32_t> cases[] = {{std::string(1, '\x01'), 1},
                                                        {std::string(1, '\x00'), 0},
                                                        {"\xff", -1},
                                                        {"\x7f", 127},
                                                        {"\x80", -128},
                                                        {"", 0}};
  for (const auto& [byte, expected] : cases) {
    Answer(QueryReply(byte), clock.now);
    EXPECT_EQ(Login(state), expected) << ToHex(Bytes(byte.begin(), byte.end()));
  }
  EXPECT_EQ(clock.pauses.size(), 0u);  // each was answered at once
}

TEST_F(OperationsTest, LoginSendsUserAndPasswordAndGivesUpAfterAboutASecond) {
  state.context.user.Set("admin");
  state.context.password.Set("s3cret");
  EXPECT_EQ(Login(state), 0);
  EXPECT_EQ(SentHex(), Header(3, 4) + "0d000000" + ToHex(FromHex("61646d696e55aa733363726574")));
  EXPECT_EQ(clock.now, 11 * 10ms + 1000ms);
}

TEST_F(OperationsTest, StaticAddressAnsweredFromTheNewAddressMovesTheRecord) {
  RequestContext& context = state.context;
  context.ip.Set("10.0.0.50");
  context.netmask.Set("255.255.0.0");
  context.gateway.Set("");
  Answer(SetReply(kDevice), 1ms);  // the old address: costs an attempt
  Answer(SetReply(kNewIp), 200ms);
  const std::string header = Header(5, 1);  // the key as it was when sent

  EXPECT_EQ(SetStaticAddress(state), 1);
  EXPECT_EQ(SentHex(), header + Padded("255.255.0.0", 16) + Padded("", 16) + "09000000" +
                           ToHex(Bytes{'1', '0', '.', '0', '.', '0', '.', '5', '0'}));
  const DeviceRecord& record = state.devices.records()[0];
  EXPECT_EQ(record.ip, "10.0.0.50");
  EXPECT_EQ(record.netmask, "255.255.0.0");
  EXPECT_EQ(record.gateway, "");
  EXPECT_EQ(record.key.addr, kNewIp);
  EXPECT_EQ(record.key.device_id[5], 20);  // the device's id stays
  EXPECT_EQ(context.selected_ip.view(), "10.0.0.50");
  EXPECT_EQ(state.devices.records()[1].ip, "10.0.0.21");
}

TEST_F(OperationsTest, StaticAddressAnsweredOnlyFromTheOldAddressChangesNothing) {
  state.context.ip.Set("10.0.0.50");
  state.context.netmask.Set("255.255.0.0");
  for (auto at = 1ms; at < 12s; at += 100ms) Answer(SetReply(kDevice), at);

  EXPECT_EQ(SetStaticAddress(state), 0);
  EXPECT_EQ(clock.pauses.size(), 100u);
  EXPECT_GE(clock.now, 10'000ms);
  EXPECT_LE(clock.now, 10'200ms);
  const DeviceRecord& record = state.devices.records()[0];
  EXPECT_EQ(record.ip, "10.0.0.20");
  EXPECT_EQ(record.netmask, "255.255.255.0");
  EXPECT_EQ(record.key.addr, kDevice);
  EXPECT_EQ(state.context.selected_ip.view(), "10.0.0.20");
}

TEST_F(OperationsTest, DhcpTakesTheAddressOfTheFirstAnswer) {
  state.context.netmask.Set("255.0.0.0");  // not sent, and not copied
  Answer(SetReply({192, 168, 7, 33}), 300ms);
  const std::string header = Header(5, 2);

  EXPECT_EQ(SetDhcp(state), 1);
  EXPECT_EQ(SentHex(), header + std::string(36 * 2, '0'));
  const DeviceRecord& record = state.devices.records()[0];
  EXPECT_EQ(record.ip, "192.168.7.33");
  EXPECT_EQ(record.key.addr, (Address{192, 168, 7, 33}));
  EXPECT_EQ(record.netmask, "255.255.255.0");
  EXPECT_EQ(record.gateway, "10.0.0.1");
  EXPECT_EQ(state.context.selected_ip.view(), "192.168.7.33");
  // The operations that follow find the device at its new address.
  Answer(QueryReply("WG", {192, 168, 7, 33}), clock.now + 61ms);  // after the 6-poll drain
  EXPECT_EQ(QueryWorkgroup(state), 1);
  EXPECT_EQ(sockets.sent.back().bytes[20], 33);
}

TEST_F(OperationsTest, UnansweredDhcpChangesNothingAfterAboutTenSeconds) {
  EXPECT_EQ(SetDhcp(state), 0);
  EXPECT_EQ(clock.now, 101 * 10ms + 100 * 100ms);
  EXPECT_EQ(state.devices.records()[0].ip, "10.0.0.20");
  EXPECT_EQ(state.context.selected_ip.view(), "10.0.0.20");
}

// An answer from an address that another record holds is that device's: a DHCP server hands
// out no address in use. Taken, it would leave two records with one address.
TEST_F(OperationsTest, DhcpAnswerFromAnotherRecordsAddressIsNotTheMovedDevices) {
  Answer(SetReply(kOther), 300ms);
  Answer(SetReply({10, 0, 0, 77}), 900ms);

  EXPECT_EQ(SetDhcp(state), 1);
  EXPECT_EQ(state.devices.records()[0].ip, "10.0.0.77");
  EXPECT_EQ(state.devices.records()[1].ip, "10.0.0.21");
  EXPECT_EQ(state.context.selected_ip.view(), "10.0.0.77");
}

TEST_F(OperationsTest, DhcpAnsweredOnlyFromAnotherRecordsAddressChangesNothing) {
  for (auto at = 1ms; at < 12s; at += 100ms) Answer(SetReply(kOther), at);

  EXPECT_EQ(SetDhcp(state), 0);
  EXPECT_EQ(clock.pauses.size(), 100u);
  EXPECT_EQ(state.devices.records()[0].ip, "10.0.0.20");
  EXPECT_EQ(state.devices.records()[1].ip, "10.0.0.21");
  EXPECT_EQ(state.context.selected_ip.view(), "10.0.0.20");
}

TEST_F(OperationsTest, DhcpMayKeepTheDevicesOwnAddress) {
  Answer(SetReply(kDevice), 300ms);
  EXPECT_EQ(SetDhcp(state), 1);
  EXPECT_EQ(state.devices.records()[0].ip, "10.0.0.20");
}

// The Sets that pass one field to the device.
struct FieldSet {
  const char* name;
  std::int32_t (*run)(ProtocolState&);
  BoundedText RequestContext::*field;
  int subcode;
  bool waits_on_send_socket;
};

const FieldSet kFieldSets[] = {
    {"param5", SetParam5, &RequestContext::param5, 5, true},
    {"workgroup", SetWorkgroup, &RequestContext::workgroup, 7, false},
    {"codepage", SetCodepage, &RequestContext::codepage, 8, false},
    {"access_mode", SetAccessMode, &RequestContext::access_mode, 10, false},
    {"control", SendControl, &RequestContext::control, 13, false},
    {"addon", NotifyAddOn, &RequestContext::addon, 14, false},
};

TEST_F(OperationsTest, SetsSendTheirFieldWithNetmaskAndGateway) {
  state.context.netmask.Set("255.255.255.0");
  state.context.gateway.Set("10.0.0.1");
  for (const FieldSet& s : kFieldSets) {
    SCOPED_TRACE(s.name);
    sockets.sent.clear();
    (state.context.*s.field).Set("rw");
    const SocketHandle socket = s.waits_on_send_socket ? Send() : Receive();
    sockets.Deliver(socket, SetReply(kOther), clock.now);  // costs an attempt
    sockets.Deliver(socket, SetReply(kDevice), clock.now);

    EXPECT_EQ(s.run(state), 1);
    EXPECT_EQ(SentHex(), Header(5, s.subcode) + Padded("255.255.255.0", 16) +
                             Padded("10.0.0.1", 16) + "02000000" + "7277");
  }
  EXPECT_EQ(clock.pauses.size(), std::size(kFieldSets));
  EXPECT_EQ(state.context.selected_ip.view(), "10.0.0.20");
  EXPECT_EQ(state.devices.records()[0].ip, "10.0.0.20");
}

TEST_F(OperationsTest, UnansweredSetFailsAfterAboutASecond) {
  for (const FieldSet& s : kFieldSets) {
    SCOPED_TRACE(s.name);
    const auto started = clock.now;
    EXPECT_EQ(s.run(state), 0);
    EXPECT_EQ(clock.now - started, 11 * 10ms + 1000ms);
  }
}

TEST(BoundedText, HoldsOneCharacterLessThanItsWidth) {
  BoundedText text(8);
  EXPECT_TRUE(text.Set("1234567"));
  EXPECT_FALSE(text.Set("12345678"));
  EXPECT_EQ(text.view(), "1234567");
  EXPECT_FALSE(text.Set(std::string_view("ab\0c", 4)));
  EXPECT_EQ(text.view(), "1234567");
  EXPECT_TRUE(text.Set(""));
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace quenby::testing
