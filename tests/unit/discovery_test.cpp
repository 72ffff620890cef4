// Discovery against the scripted socket layer: its timeline per interface and which answers
// become records.
#include "protocol/discovery.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_network.h"
#include "tests/unit/datagram_fixtures.h"
#include "tests/unit/reply_bytes.h"

namespace quenby::testing {
namespace {

using namespace std::chrono_literals;

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sockets.host_addresses = {"192.168.1.5", "10.0.0.9"};
    ASSERT_TRUE(StartNetwork(session, sockets, clock));
    // The recorded replies echo this ClientId.
    const Bytes client = FromHex(kFixtureClientHex);
    std::copy(client.begin(), client.end(), session.client_id.begin());
  }

  SocketHandle Receive(int iface) const { return session.recv_socket[iface]; }

  FakeClock clock;
  FakeSockets sockets{clock};
  NetSession session;
  DeviceTable devices;
};

TEST_F(DiscoveryTest, EachInterfaceInTurnSendsTwiceThenListensFor32Polls) {
  DiscoverDevices(session, devices, 3, 3);

  ASSERT_EQ(sockets.sent.size(), 4u);
  const Bytes discover = FromHex("01" + std::string(kFixtureClientHex));
  for (std::size_t i = 0; i < 4; ++i) {
    const int iface = static_cast<int>(i / 2);
    SCOPED_TRACE("send " + std::to_string(i));
    EXPECT_EQ(sockets.sent[i].socket, session.send_socket[iface]);
    EXPECT_EQ(sockets.sent[i].multicast_interface, session.local_ip[iface]);
    EXPECT_EQ(sockets.sent[i].to.address, "224.0.0.1");
    EXPECT_EQ(sockets.sent[i].to.port, 13579);
    EXPECT_EQ(ToHex(sockets.sent[i].bytes), ToHex(discover));
    EXPECT_EQ(sockets.sent[i].polls_before, 32u * static_cast<unsigned>(iface));
  }
  ASSERT_EQ(sockets.polls.size(), 64u);
  for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(sockets.polls[i].socket, Receive(i < 32 ? 0 : 1));

  std::vector<std::chrono::milliseconds> per_interface{50ms, 50ms};
  per_interface.insert(per_interface.end(), 31, 20ms);
  std::vector<std::chrono::milliseconds> pauses = per_interface;
  pauses.insert(pauses.end(), per_interface.begin(), per_interface.end());
  EXPECT_EQ(clock.pauses, pauses);
  EXPECT_EQ(clock.now, 2 * (100ms + 32 * 10ms + 31 * 20ms));
  EXPECT_EQ(devices.count(), 0);
}

TEST_F(DiscoveryTest, ReceiveErrorsAreNotAmongThe32Polls) {
  for (int i = 0; i < 3; ++i) sockets.DeliverError(Receive(0));
  sockets.DeliverError(Receive(0), 500ms);
  DiscoverDevices(session, devices, 3, 3);
  EXPECT_EQ(sockets.PollsOf(Receive(0)), 36);
  EXPECT_EQ(sockets.CountedPollsOf(Receive(0)), 32);
  EXPECT_EQ(clock.pauses.size(), 2u * 33u);  // an error is retried at once, without a pause
}

TEST_F(DiscoveryTest, EndsByItsPollsUnderAStream) {
  // A datagram every millisecond for ten seconds on interface 0: of other kinds, or too long
  // to read (a receive error, not one of the polls). Each interface still ends in bounded time.
  for (const bool errors : {false, true}) {
    SCOPED_TRACE(errors ? "receive errors" : "other kinds");
    FakeClock stream_clock;
    FakeSockets stream_sockets{stream_clock};
    stream_sockets.host_addresses = {"192.168.1.5", "10.0.0.9"};
    NetSession stream_session;
    ASSERT_TRUE(StartNetwork(stream_session, stream_sockets, stream_clock));
    const SocketHandle flooded = stream_session.recv_socket[0];
    for (auto at = 0ms; at < 10000ms; at += 1ms) {
      if (errors)
        stream_sockets.DeliverError(flooded, at);
      else
        stream_sockets.Deliver(flooded, FromHex("03 aabbccddeeff00000000"), at);
    }
    DiscoverDevices(stream_session, devices, 3, 3);
    EXPECT_EQ(stream_sockets.CountedPollsOf(stream_session.recv_socket[1]), 32);
    if (errors) {
      EXPECT_LE(stream_clock.now, 100ms + kDiscoveryListenCeiling + 10ms + 2 * 1040ms);
    } else {
      EXPECT_EQ(stream_sockets.CountedPollsOf(flooded), 32);
    }
    EXPECT_GT(stream_sockets.Unread(flooded), 0u);
  }
}

TEST_F(DiscoveryTest, ReadsAtMost32DatagramsPerInterface) {
  for (std::uint8_t n = 1; n <= 40; ++n) {
    DeviceFacts device;
    device.addr = {192, 168, 1, n};
    sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, device));
  }
  DiscoverDevices(session, devices, 3, 3);
  ASSERT_EQ(devices.count(), 32);
  EXPECT_EQ(devices.records().back().ip, "192.168.1.32");
  EXPECT_EQ(sockets.Unread(Receive(0)), 8u);
}

TEST_F(DiscoveryTest, RecordedRepliesBecomeRecords) {
  sockets.Deliver(Receive(1), FromHex(kExtendedDiscoverReplyHex));
  sockets.Deliver(Receive(0), FromHex(kPlainDiscoverReplyHex), 300ms);
  DiscoverDevices(session, devices, 3, 3);

  ASSERT_EQ(devices.count(), 2);
  const DeviceRecord& office = devices.records()[0];
  EXPECT_EQ(office.name, "NAS-Office");
  EXPECT_EQ(office.ip, "172.16.4.200");
  EXPECT_EQ(office.netmask, "255.255.0.0");
  EXPECT_EQ(office.gateway, "172.16.0.1");
  EXPECT_EQ(office.dhcp, "1");
  EXPECT_EQ(office.key, (DeviceKey{{0x00, 0x14, 0xfd, 0x2a, 0x3b, 0x4c}, {172, 16, 4, 200}}));
  EXPECT_EQ(office.iface, 0);
  const DeviceRecord& archive = devices.records()[1];
  EXPECT_EQ(archive.name, "Archive");
  EXPECT_EQ(archive.ip, "10.0.0.5");
  EXPECT_EQ(archive.gateway, "");
  EXPECT_EQ(archive.dhcp, "0");
  EXPECT_EQ(archive.iface, 1);
}

TEST_F(DiscoveryTest, EmptiesTheTableFirst) {
  DeviceRecord gone;
  gone.ip = "192.168.1.99";
  devices.Append(gone);
  DiscoverDevices(session, devices, 3, 3);
  EXPECT_EQ(devices.count(), 0);
}

// One reply as it reaches an interface.
struct Answer {
  int iface;
  DeviceFacts device;
  bool extended = false;
  std::size_t flip_byte = 0;  // when not 0, this byte of the reply is inverted
  std::uint8_t kind = 0;      // when not 0, written over byte 0
};

DeviceFacts Device(std::string name, std::uint8_t last_octet, std::uint8_t type = 3,
                   std::uint8_t subtype = 3) {
  DeviceFacts device;
  device.name = std::move(name);
  device.addr = {192, 168, 1, last_octet};
  device.type = type;
  device.subtype = subtype;
  return device;
}

struct Listed {
  std::string name;
  int iface;
  bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& listed, std::ostream* out) {
  *out << listed.name << "@" << listed.iface;
}

struct ListingCase {
  std::string name;
  std::vector<Answer> answers;  // in order of arrival on each interface
  std::vector<Listed> listed;
  std::pair<int, int> filters = {3, 3};  // what every caller in the product passes
};

TEST_F(DiscoveryTest, WhichAnswersAreListed) {
  const std::vector<ListingCase> cases = {
      {"both kinds from one device: plain first",
       {{0, Device("Plain", 20)}, {0, Device("Extended", 20), true}},
       {{"Plain", 0}}},
      {"both kinds from one device: extended first",
       {{0, Device("Extended", 20), true}, {0, Device("Plain", 20)}},
       {{"Extended", 0}}},
      {"one device on both interfaces takes the lower index",
       {{1, Device("Twice", 20)}, {0, Device("Twice", 20)}},
       {{"Twice", 0}}},
      {"devices keep the order they were found in",
       {{1, Device("Second", 30)}, {0, Device("First", 20)}, {0, Device("Also", 21)}},
       {{"First", 0}, {"Also", 0}, {"Second", 1}}},
      {"filters 3 and 3",
       {{0, Device("Right", 20, 3, 3), true},
        {0, Device("WrongType", 21, 4, 3), true},
        {0, Device("WrongSubtype", 22, 3, 4), true},
        {0, Device("Plain", 23, 4, 4)}},
       {{"Right", 0}, {"Plain", 0}}},
      {"type filter 0 accepts any type",
       {{0, Device("AnyType", 20, 9, 3), true}, {0, Device("WrongSubtype", 21, 9, 4), true}},
       {{"AnyType", 0}},
       {0, 3}},
      {"filters 0 and 0 accept everything",
       {{0, Device("Anything", 20, 200, 0), true}},
       {{"Anything", 0}},
       {0, 0}},
      {"plain replies whatever the filters",
       {{0, Device("Plain", 20)}, {0, Device("Extended", 21), true}},
       {{"Plain", 0}},
       {5, 7}},
      {"a filtered-out reply does not claim the address",
       {{0, Device("Filtered", 20, 1, 1), true}, {0, Device("Plain", 20)}},
       {{"Plain", 0}}},
      {"wrong echo is ignored",
       {{0, Device("Stranger", 20), false, 2}, {0, Device("Stranger", 20), true, 6}},
       {}},
      {"echo bytes 7 to 10 are not compared", {{0, Device("Ours", 20), false, 8}}, {{"Ours", 0}}},
      {"other kinds are ignored",
       {{0, Device("Query", 20), false, 0, 4}, {0, Device("Request", 21), false, 0, 1}},
       {}},
      {"a malformed reply is dropped and the next one taken",
       {{0, Device(std::string(256, 'n'), 20)}, {0, Device("Fine", 20)}},
       {{"Fine", 0}}},
      {"an empty name is kept", {{0, Device("", 20), true}}, {{"", 0}}},
  };
  // The command line's discovery on every interface at once lists the same.
  for (auto discover : {DiscoverDevices, DiscoverDevicesAtOnce})
    for (const ListingCase& c : cases) {
      SCOPED_TRACE(c.name + (discover == DiscoverDevices ? ", one by one" : ", at once"));
      FakeSockets fresh(clock);
      fresh.host_addresses = sockets.host_addresses;
      NetSession run;
      ASSERT_TRUE(StartNetwork(run, fresh, clock));
      for (const Answer& answer : c.answers) {
        Bytes bytes = DiscoverReplyBytes(run.client_id, answer.device, answer.extended);
        if (answer.flip_byte != 0) bytes[answer.flip_byte] ^= 0xFF;
        if (answer.kind != 0) bytes[0] = answer.kind;
        fresh.Deliver(run.recv_socket[answer.iface], bytes, clock.now);
      }
      discover(run, devices, c.filters.first, c.filters.second);
      std::vector<Listed> listed;
      for (const DeviceRecord& record : devices.records())
        listed.push_back({record.name, record.iface});
      EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(DiscoveryTest, AtOnceSendsEverywhereTwiceAndEndsAfterAQuietTime) {
  DeviceFacts early, late;
  early.addr = {192, 168, 1, 20};
  late.addr = {10, 0, 0, 30};
  sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, early), 60ms);
  sockets.Deliver(Receive(1), DiscoverReplyBytes(session.client_id, late), 400ms);
  DiscoverDevicesAtOnce(session, devices, 3, 3);

  ASSERT_EQ(sockets.sent.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(sockets.sent[i].socket, session.send_socket[static_cast<int>(i % 2)]);
  EXPECT_EQ(sockets.sent[2].polls_before, 2u * 10u);  // the second round of sends at 50 ms
  // Quiet for 150 ms after the device heard at 60 ms; the one at 400 ms comes too late.
  EXPECT_EQ(clock.now, 210ms);
  ASSERT_EQ(devices.count(), 1);
  EXPECT_EQ(devices.records()[0].ip, "192.168.1.20");
}

TEST_F(DiscoveryTest, AtOnceEndsWithinOneInterfacesBudget) {
  // A new device every 100 ms keeps it listening, but not beyond the budget.
  for (std::uint8_t n = 1; n <= 20; ++n) {
    DeviceFacts device;
    device.addr = {192, 168, 1, n};
    sockets.Deliver(Receive(n % 2), DiscoverReplyBytes(session.client_id, device),
                    std::chrono::milliseconds(100 * n));
  }
  DiscoverDevicesAtOnce(session, devices, 3, 3);
  EXPECT_EQ(clock.now, kAtOnceBudget);
  EXPECT_EQ(devices.count(), 10);
}

TEST_F(DiscoveryTest, OneDeviceEndsAsSoonAsItAnswers) {
  DeviceFacts other, wanted;
  other.addr = {192, 168, 1, 20};
  wanted.addr = {10, 0, 0, 30};
  // Datagrams of other kinds stream in all the while.
  for (int t = 0; t < 2000; t += 2)
    sockets.Deliver(Receive(1), FromHex("08" + std::string(kFixtureClientHex)),
                    std::chrono::milliseconds(t));
  sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, other), 10ms);
  sockets.Deliver(Receive(1), DiscoverReplyBytes(session.client_id, wanted), 300ms);
  sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, wanted), 301ms);
  EXPECT_TRUE(DiscoverDevice(session, devices, 3, 3, "10.0.0.30"));
  EXPECT_LE(clock.now, 300ms);
  ASSERT_NE(devices.FindByIp("10.0.0.30"), nullptr);
  EXPECT_EQ(devices.FindByIp("10.0.0.30")->iface, 1);
  EXPECT_TRUE(devices.ContainsIp("192.168.1.20"));

  FakeSockets silent(clock);
  silent.host_addresses = sockets.host_addresses;
  NetSession run;
  ASSERT_TRUE(StartNetwork(run, silent, clock));
  clock.now = {};
  EXPECT_FALSE(DiscoverDevice(run, devices, 3, 3, "10.0.0.30"));
  EXPECT_EQ(clock.now, kAtOnceBudget);
}

TEST_F(DiscoveryTest, TheAnswersAfterTheDevicesAreDrainedUntilARoundIsQuiet) {
  DeviceFacts wanted, other;
  wanted.addr = {10, 0, 0, 30};
  other.addr = {10, 0, 0, 31};
  sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, wanted), 1ms);
  // A crowd still answering after the device: its answers come in one round after another.
  for (int t = 2; t < 40; ++t)
    sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, other),
                    std::chrono::milliseconds(t));
  // Other interfaces keep what they got.
  sockets.Deliver(Receive(1), DiscoverReplyBytes(session.client_id, other), 2ms);
  ASSERT_TRUE(DiscoverDevice(session, devices, 3, 3, "10.0.0.30"));
  EXPECT_EQ(DrainAfterDiscovery(session, 0), 38);
  EXPECT_EQ(sockets.Unread(Receive(0)), 0u);
  EXPECT_LT(clock.now, 60ms);
  EXPECT_EQ(sockets.Unread(Receive(1)), 1u);
  EXPECT_EQ(DrainAfterDiscovery(session, 7), 0);  // no such interface
}

TEST_F(DiscoveryTest, StoppedSessionFindsNothing) {
  StopNetwork(session);
  sockets.Deliver(Receive(0), FromHex(kPlainDiscoverReplyHex));
  DiscoverDevices(session, devices, 3, 3);
  EXPECT_EQ(devices.count(), 0);
  EXPECT_TRUE(sockets.sent.empty());
}

}  // namespace
}  // namespace quenby::testing
