// Discovery against the scripted socket layer: its timeline per interface and which answers
// become records.
#include "protocol/discovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/fakes/fake_network.h"
#include "tests/unit/datagram_fixtures.h"
#include "tests/unit/reply_bytes.h"

namespace quenby::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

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
  using Discovery = void (*)(NetSession&, DeviceTable&, int, int);
  const std::pair<const char*, Discovery> discoveries[] = {
      {"one by one", DiscoverDevices},
      {"at once",
       [](NetSession& s, DeviceTable& d, int t, int st) { DiscoverDevicesAtOnce(s, d, t, st); }},
      {"at once, all", [](NetSession& s, DeviceTable& d, int t, int st) {
         DiscoverDevicesAtOnce(s, d, t, st, true);
       }}};
  for (const auto& [how, discover] : discoveries)
    for (const ListingCase& c : cases) {
      SCOPED_TRACE(c.name + ", " + how);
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

DeviceFacts At(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
               std::uint8_t id = 0) {
  DeviceFacts device;
  device.addr = {a, b, c, d};
  device.device_id = {0x00, 0xd0, 0xb8, 0x00, id, d};
  return device;
}

// A LAN of its own for one case of a table: a clock (whose pauses last `stretch` times as
// long), the sockets and a started session on `hosts`.
struct FreshLan {
  explicit FreshLan(std::vector<std::string> hosts, int stretch = 1) {
    clock.stretch = stretch;
    sockets.host_addresses = std::move(hosts);
    EXPECT_TRUE(StartNetwork(session, sockets, clock));
  }
  SocketHandle Receive(int iface) const { return session.recv_socket[iface]; }

  FakeClock clock;
  FakeSockets sockets{clock};
  NetSession session;
};

WantedDevice AtIp(std::string ip) {
  WantedDevice wanted;
  wanted.ip = std::move(ip);
  return wanted;
}

TEST_F(DiscoveryTest, AtOnceSendsSixTimesAndWaitsAsLongAsTheLanIsLate) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, milliseconds>> answers;  // interface, arrival
    std::size_t listed;
    milliseconds ends;
  };
  const Case cases[] = {
      // Wired: answered at once, so the last request's answers are in 30 ms after it.
      {"prompt", {{0, 1ms}, {1, 2ms}, {1, 70ms}}, 3, 230ms},
      {"prompt, a device too late for it", {{0, 1ms}, {1, 2ms}, {1, 400ms}}, 2, 230ms},
      // A new device keeps it listening for the quiet time.
      {"prompt, a device lost until the last request", {{0, 1ms}, {1, 2ms}, {0, 205ms}}, 3, 355ms},
      // Beside an interface that answered at once, a silent one is left early.
      {"one interface prompt, the other silent", {{0, 1ms}, {0, 2ms}}, 2, 230ms},
      // One that answered only late is waited for.
      {"one interface prompt, the other late", {{0, 1ms}, {1, 60ms}, {1, 480ms}}, 3, 630ms},
      // Wi-Fi: the first answer is 60 ms late, so every request is given 350 ms.
      {"late", {{0, 60ms}, {1, 480ms}}, 2, 630ms},
      {"late, nothing answers", {}, 0, 550ms},
      // A new device every 100 ms keeps it listening, but not beyond the budget.
      {"a stream of new devices",
       {{0, 100ms},
        {1, 200ms},
        {0, 300ms},
        {1, 400ms},
        {0, 500ms},
        {1, 600ms},
        {0, 700ms},
        {1, 800ms},
        {0, 900ms},
        {1, 1000ms},
        {0, 1100ms}},
       10,
       kAtOnceBudget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLan lan(sockets.host_addresses);
    std::uint8_t n = 0;
    for (const auto& [iface, at] : c.answers)
      lan.sockets.Deliver(lan.Receive(iface),
                          DiscoverReplyBytes(lan.session.client_id, At(192, 168, 1, ++n)), at);
    DiscoverDevicesAtOnce(lan.session, devices, 3, 3);
    EXPECT_EQ(devices.count(), static_cast<int>(c.listed));
    EXPECT_EQ(lan.clock.now, c.ends);
    ASSERT_EQ(lan.sockets.sent.size(), 2u * kListingSends);
    for (std::size_t i = 0; i < lan.sockets.sent.size(); ++i)
      EXPECT_EQ(lan.sockets.sent[i].socket, lan.session.send_socket[static_cast<int>(i % 2)]);
  }
}

TEST_F(DiscoveryTest, AtOnceReadsAtMost32NewDatagramsPerInterfaceUnlessAll) {
  // 40 devices, each answering twice: the repeated answers are not among the 32.
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all" : "not all");
    FreshLan lan(std::vector<std::string>{"192.168.1.5"});
    for (int round = 0; round < 2; ++round)
      for (std::uint8_t n = 1; n <= 40; ++n)
        lan.sockets.Deliver(lan.Receive(0),
                            DiscoverReplyBytes(lan.session.client_id, At(192, 168, 1, n)),
                            milliseconds(round * 40 + 1));
    DiscoverDevicesAtOnce(lan.session, devices, 3, 3, all);
    EXPECT_EQ(devices.count(), all ? 40 : 32);
  }
}

TEST_F(DiscoveryTest, RecordsPerInterfaceAreBounded) {
  // A host answering with ever new addresses: 3,000 on interface 0 within the budget.
  for (int n = 0; n < 3000; ++n)
    sockets.Deliver(
        Receive(0),
        DiscoverReplyBytes(session.client_id, At(10, 1, static_cast<std::uint8_t>(n / 250),
                                                 static_cast<std::uint8_t>(n % 250 + 1))),
        milliseconds(n / 4));
  DiscoverDevicesAtOnce(session, devices, 3, 3, true);
  EXPECT_EQ(devices.count(), kMaxRecordsPerInterface);
  EXPECT_LE(clock.now, kAtOnceBudget);
}

TEST_F(DiscoveryTest, OneDeviceEndsSoonAfterItAnswers) {
  // Datagrams of other kinds stream in all the while.
  for (int t = 0; t < 2000; t += 2)
    sockets.Deliver(Receive(1), FromHex("08" + std::string(kFixtureClientHex)), milliseconds(t));
  sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, At(192, 168, 1, 20)), 10ms);
  sockets.Deliver(Receive(1), DiscoverReplyBytes(session.client_id, At(10, 0, 0, 21)), 10ms);
  // Heard first on interface 1, then on interface 0: the lower interface is the one listed.
  sockets.Deliver(Receive(1), DiscoverReplyBytes(session.client_id, At(10, 0, 0, 30)), 300ms);
  sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, At(10, 0, 0, 30)), 301ms);
  const DeviceSearch search = DiscoverDevice(session, devices, 3, 3, AtIp("10.0.0.30"));
  EXPECT_EQ(clock.now, 300ms + kTwinWait);
  ASSERT_EQ(search.wanted.size(), 2u);
  const DeviceRecord* one = OneDevice(search.wanted);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->iface, 0);
  ASSERT_NE(devices.FindByIp("10.0.0.30"), nullptr);
  EXPECT_EQ(devices.FindByIp("10.0.0.30")->iface, 0);
  EXPECT_TRUE(devices.ContainsIp("192.168.1.20"));
  EXPECT_EQ(sockets.sent.size(), 2u * kListingSends);

  FakeSockets silent(clock);
  silent.host_addresses = sockets.host_addresses;
  NetSession run;
  ASSERT_TRUE(StartNetwork(run, silent, clock));
  clock.now = {};
  EXPECT_TRUE(DiscoverDevice(run, devices, 3, 3, AtIp("10.0.0.30")).wanted.empty());
  EXPECT_EQ(clock.now, kAtOnceBudget);
  // It went on asking while the device was silent: six requests, then one every 150 ms.
  EXPECT_EQ(silent.sent.size(), 2u * (kListingSends + 5));
}

TEST_F(DiscoveryTest, APromptAnswerIsFollowedByAShortWaitForItsTwin) {
  // Answered 1 ms after the first request and read in the next round: the twin, which heard
  // the same request, is listened for as long again, at least kTwinWaitFloor; a late answer
  // gets at most kTwinWait.
  EXPECT_EQ(TwinWaitAfter(1ms), kTwinWaitFloor);
  EXPECT_EQ(TwinWaitAfter(5ms), 5ms);
  EXPECT_EQ(TwinWaitAfter(100ms), kTwinWait);
  sockets.Deliver(Receive(1), DiscoverReplyBytes(session.client_id, At(10, 0, 0, 30)), 1ms);
  sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, At(10, 0, 0, 30, 2)), 3ms);
  const DeviceSearch search = DiscoverDevice(session, devices, 3, 3, AtIp("10.0.0.30"));
  EXPECT_EQ(clock.now, 2 * kAtOnceRound);  // read at 5 ms, heard out 5 ms later
  EXPECT_EQ(search.wanted.size(), 2u);
  EXPECT_EQ(OneDevice(search.wanted), nullptr);  // two ids: the command refuses
}

TEST_F(DiscoveryTest, TwinsAndTheAddressOfAMove) {
  struct Heard {
    int iface;
    DeviceFacts device;
  };
  struct Case {
    std::string name;
    std::vector<Heard> answers;  // in this order, 1 ms apart
    WantedDevice wanted;
    std::vector<int> wanted_ifaces;
    bool one_device;
    std::vector<int> also_ifaces;
  };
  const DeviceFacts a = At(10, 0, 0, 30, 1), twin = At(10, 0, 0, 30, 2), b = At(10, 0, 0, 40, 3);
  const Case cases[] = {
      {"twins on two interfaces", {{1, a}, {0, twin}}, AtIp("10.0.0.30"), {0, 1}, false, {}},
      {"twins on one interface", {{0, a}, {0, twin}}, AtIp("10.0.0.30"), {0, 0}, false, {}},
      {"one device, twice on one interface", {{0, a}, {0, a}}, AtIp("10.0.0.30"), {0}, true, {}},
      {"found by its id at another address",
       {{0, b}, {1, a}},
       {.ip = {}, .device_id = a.device_id, .also_ip = {}},
       {1},
       true,
       {}},
      {"the new address of a move is another device's",
       {{0, a}, {1, b}},
       {.ip = "10.0.0.30", .device_id = {}, .also_ip = "10.0.0.40"},
       {0},
       true,
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLan lan(sockets.host_addresses);
    milliseconds at{1};
    for (const Heard& heard : c.answers)
      lan.sockets.Deliver(lan.Receive(heard.iface),
                          DiscoverReplyBytes(lan.session.client_id, heard.device), at++);
    const DeviceSearch search = DiscoverDevice(lan.session, devices, 3, 3, c.wanted);
    std::vector<int> wanted_ifaces, also_ifaces;
    for (const DeviceRecord& record : search.wanted) wanted_ifaces.push_back(record.iface);
    for (const DeviceRecord& record : search.at_also_ip) also_ifaces.push_back(record.iface);
    EXPECT_EQ(wanted_ifaces, c.wanted_ifaces);
    EXPECT_EQ(OneDevice(search.wanted) != nullptr, c.one_device);
    EXPECT_EQ(also_ifaces, c.also_ifaces);
  }
}

TEST_F(DiscoveryTest, BoundsHoldOnAClockWhosePausesLastThreeTimesAsLong) {
  // As a 5 ms sleep lasts a 15.6 ms tick on Windows. Every search still ends by its budget on
  // the clock, give or take one round, under a stream that never ends.
  struct Case {
    std::string name;
    std::function<void(NetSession&)> run;
    milliseconds at_most;
  };
  const Case cases[] = {
      {"listing, nothing answers",
       // The last request goes out in the first slow round past 200 ms.
       [&](NetSession& s) { DiscoverDevicesAtOnce(s, devices, 3, 3); }, 225ms + kLateAnswer},
      {"listing of every device",
       [&](NetSession& s) { DiscoverDevicesAtOnce(s, devices, 3, 3, true); }, kAtOnceBudget},
      {"one device that never answers",
       [&](NetSession& s) { DiscoverDevice(s, devices, 3, 3, AtIp("10.9.9.9")); }, kAtOnceBudget},
      {"the drain", [&](NetSession& s) { DrainAfterDiscovery(s, 0); }, kAtOnceBudget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLan lan(sockets.host_addresses, 3);
    // Interface 0 hears a new device every 3 ms for ten seconds, interface 1 nothing.
    if (c.name != "listing, nothing answers")
      for (int n = 0; n < 3000; ++n)
        lan.sockets.Deliver(
            lan.Receive(0),
            DiscoverReplyBytes(lan.session.client_id, At(10, 1, static_cast<std::uint8_t>(n / 250),
                                                         static_cast<std::uint8_t>(n % 250 + 1))),
            milliseconds(3 * n));
    c.run(lan.session);
    EXPECT_LE(lan.clock.now, c.at_most + 3 * kAtOnceRound);
    EXPECT_GE(lan.clock.now, c.at_most - 3 * kAtOnceRound);
  }
}

TEST_F(DiscoveryTest, TheAnswersAfterTheDevicesAreDrainedUntilARoundIsQuiet) {
  // A crowd still answering after the search: its answers come in one round after another.
  for (int t = 0; t < 38; ++t)
    sockets.Deliver(Receive(0), DiscoverReplyBytes(session.client_id, At(10, 0, 0, 31)),
                    milliseconds(t));
  // Other interfaces keep what they got.
  sockets.Deliver(Receive(1), DiscoverReplyBytes(session.client_id, At(10, 0, 0, 31)), 2ms);
  EXPECT_EQ(DrainAfterDiscovery(session, 0), 38);
  EXPECT_EQ(sockets.Unread(Receive(0)), 0u);
  EXPECT_EQ(clock.now, 45ms);  // the round after the last answer finds none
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

namespace quenby::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// A PC whose interfaces come with their links, as the command line lists them.
struct LinkedLan {
  explicit LinkedLan(std::vector<LinkKind> links) {
    for (std::size_t i = 0; i < links.size(); ++i)
      sockets.own_interfaces.push_back(
          {"eth" + std::to_string(i), "10.77." + std::to_string(i + 1) + ".2", links[i]});
    EXPECT_TRUE(
        StartNetwork(session, sockets, clock, kGroupAddress, InterfaceSource::OwnInterfaces, {}));
  }
  void Answer(int iface, const DeviceFacts& device, milliseconds at) {
    sockets.Deliver(session.recv_socket[iface], DiscoverReplyBytes(session.client_id, device), at);
  }

  FakeClock clock;
  FakeSockets sockets{clock};
  NetSession session;
  DeviceTable devices;
};

DeviceFacts Facts(std::uint8_t lan, std::uint8_t host, std::uint8_t id) {
  DeviceFacts device;
  device.addr = {10, 77, lan, host};
  device.device_id = {0x00, 0xd0, 0xb8, 0x01, lan, id};
  return device;
}

TEST(InterfaceWaits, AnIdleInterfaceBesideAPromptOneWaitsOnlyWhenItIsWiFi) {
  // A device on interface 0 answers at once; interface 1 hears nothing. The PC's own path is
  // quick, so the listing ends 30 ms after its last request (at 200 ms) unless interface 1 is
  // Wi-Fi; a search for a query ends a round after the answer in any case, one for a change
  // waits for late twins on Wi-Fi.
  using K = LinkKind;
  struct Case {
    const char* name;
    std::vector<LinkKind> links;
    milliseconds listing_ends, query_ends, change_ends;
  };
  const Case cases[] = {
      {"a second cable", {K::Wired, K::Wired}, 230ms, 10ms, 10ms},
      {"a card without carrier", {K::Wired, K::Down}, 230ms, 10ms, 10ms},
      {"a tunnel", {K::Wired, K::PointToPoint}, 230ms, 10ms, 10ms},
      {"Wi-Fi", {K::Wired, K::Wireless}, 550ms, 10ms, 355ms},
      {"a link the system says nothing of", {K::Wired, K::Unknown}, 230ms, 10ms, 10ms},
      {"one interface", {K::Wired}, 230ms, 10ms, 10ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeviceFacts device = Facts(1, 10, 10);
    {
      LinkedLan lan(c.links);
      lan.Answer(0, device, 1ms);
      DiscoverDevicesAtOnce(lan.session, lan.devices, 3, 3);
      EXPECT_EQ(lan.devices.count(), 1);
      EXPECT_EQ(lan.clock.now, c.listing_ends);
    }
    for (const bool to_change : {false, true}) {
      LinkedLan lan(c.links);
      lan.Answer(0, device, 1ms);
      WantedDevice wanted;
      wanted.ip = "10.77.1.10";
      wanted.to_change = to_change;
      EXPECT_EQ(DiscoverDevice(lan.session, lan.devices, 3, 3, wanted).wanted.size(), 1u);
      EXPECT_EQ(lan.clock.now, to_change ? c.change_ends : c.query_ends)
          << (to_change ? "change" : "query");
    }
  }
}

TEST(InterfaceWaits, WiFiWaitsForLateAnswersEvenAfterAPromptOne) {
  // One device on the Wi-Fi LAN is awake and answers at once; a sleeping one answers 300 ms
  // late. A prompt answer on a link the system says nothing of shortens the listing; on Wi-Fi
  // it does not.
  for (const LinkKind link : {LinkKind::Wireless, LinkKind::Unknown}) {
    LinkedLan lan({link});
    lan.Answer(0, Facts(1, 10, 10), 1ms);
    lan.Answer(0, Facts(1, 11, 11), 300ms);
    DiscoverDevicesAtOnce(lan.session, lan.devices, 3, 3);
    EXPECT_EQ(lan.devices.count(), link == LinkKind::Wireless ? 2 : 1);
  }
}

TEST(InterfaceWaits, AChangeHearsALateTwinOnALowerInterface) {
  // Twin A answers 50 ms late on LAN 0, where a neighbour answers at once; twin B, at A's
  // address, answers at once on LAN 1. The listing shows A. A query may take B, the first to
  // answer; a change hears A too, and so refuses (two ids) or, for one device, takes interface 0.
  struct Case {
    const char* name;
    bool to_change;
    std::uint8_t b_id;
    std::vector<int> heard;
  };
  const Case cases[] = {
      {"a query", false, 20, {1}},
      {"a change, twins of two ids", true, 20, {0, 1}},
      {"a change, one device on both LANs", true, 10, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkedLan lan({LinkKind::Wired, LinkKind::Wired});
    DeviceFacts b = Facts(1, 10, c.b_id);
    for (int request = 0; request < kListingSends; ++request) {
      const milliseconds sent = request * kSendEvery;
      lan.Answer(0, Facts(1, 11, 11), sent + 1ms);
      lan.Answer(0, Facts(1, 10, 10), sent + 50ms);
      lan.Answer(1, b, sent + 1ms);
    }
    WantedDevice wanted;
    wanted.ip = "10.77.1.10";
    wanted.to_change = c.to_change;
    const DeviceSearch search = DiscoverDevice(lan.session, lan.devices, 3, 3, wanted);
    std::vector<int> heard;
    for (const DeviceRecord& record : search.wanted) heard.push_back(record.iface);
    EXPECT_EQ(heard, c.heard);
    const DeviceRecord* one = OneDevice(search.wanted);
    if (c.to_change && c.b_id != 10) {
      EXPECT_EQ(one, nullptr);
    }
    if (c.to_change && c.b_id == 10) {
      ASSERT_NE(one, nullptr);
      EXPECT_EQ(one->iface, 0);
      ASSERT_NE(lan.devices.FindByIp("10.77.1.10"), nullptr);
      EXPECT_EQ(lan.devices.FindByIp("10.77.1.10")->iface, 0);
    }
  }
}

TEST(InterfaceWaits, LateDevicesOnAWiredLanAreWaitedFor) {
  // Three devices answer every request 200 to 300 ms late on a cable, beside an idle second
  // cable: nothing answered at once anywhere, so the listing waits kLateAnswer after its last
  // request and lists all three.
  for (const int idle : {0, 1}) {
    SCOPED_TRACE(idle ? "beside an idle cable" : "one interface");
    LinkedLan lan(idle ? std::vector{LinkKind::Wired, LinkKind::Wired}
                       : std::vector{LinkKind::Wired});
    for (int request = 0; request < kListingSends; ++request) {
      const milliseconds sent = request * kSendEvery;
      lan.Answer(0, Facts(1, 10, 10), sent + 200ms);
      lan.Answer(0, Facts(1, 11, 11), sent + 250ms);
      lan.Answer(0, Facts(1, 12, 12), sent + 300ms);
    }
    DiscoverDevicesAtOnce(lan.session, lan.devices, 3, 3);
    EXPECT_EQ(lan.devices.count(), 3);
    EXPECT_EQ(lan.clock.now, 550ms);
  }
}

TEST(InterfaceWaits, AChangeHearsLateTwinsAndALateHolderOfTheNewAddress) {
  // On one cable: the device answers `device_at` after each request; a twin of another id at
  // its address, or the holder of the address it moves to, 90 ms after.
  struct Case {
    const char* name;
    milliseconds device_at;
    bool twin;  // else the holder of 10.77.1.50
  };
  const Case cases[] = {
      {"twins answering 60 and 90 ms late", 60ms, true},
      {"a late holder beside a prompt device", 1ms, false},
      {"a late holder beside a late device", 60ms, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkedLan lan({LinkKind::Wired, LinkKind::Wired});
    DeviceFacts other = c.twin ? Facts(1, 10, 20) : Facts(1, 50, 50);
    for (int request = 0; request < kListingSends; ++request) {
      const milliseconds sent = request * kSendEvery;
      lan.Answer(0, Facts(1, 10, 10), sent + c.device_at);
      lan.Answer(0, other, sent + 90ms);
    }
    WantedDevice wanted;
    wanted.ip = "10.77.1.10";
    wanted.also_ip = c.twin ? "" : "10.77.1.50";
    wanted.to_change = true;
    const DeviceSearch search = DiscoverDevice(lan.session, lan.devices, 3, 3, wanted);
    EXPECT_EQ(search.wanted.size(), c.twin ? 2u : 1u);
    EXPECT_EQ(search.at_also_ip.size(), c.twin ? 0u : 1u);
    EXPECT_GE(search.answer_took, c.device_at);  // read at the round after it came
    EXPECT_LE(search.answer_took, c.device_at + kAtOnceRound);
  }
}

TEST(InterfaceWaits, ASearchByNameEndsWhenTheNameAnswersOrAsAPlainDiscoveryWould) {
  LinkedLan lan({LinkKind::Wired, LinkKind::Wired});
  DeviceFacts late = Facts(1, 12, 12);
  late.name = "LATE-2";
  lan.Answer(0, Facts(1, 10, 10), 1ms);
  lan.Answer(0, late, 250ms);
  WantedDevice wanted;
  wanted.name = "LATE-2";
  const DeviceSearch search = DiscoverDevice(lan.session, lan.devices, 3, 3, wanted);
  ASSERT_EQ(search.wanted.size(), 1u);
  EXPECT_EQ(search.wanted.front().ip, "10.77.1.12");
  EXPECT_LE(lan.clock.now, 250ms + kTwinWait);

  LinkedLan empty({LinkKind::Wired});
  wanted.name = "nobody";
  EXPECT_TRUE(DiscoverDevice(empty.session, empty.devices, 3, 3, wanted).wanted.empty());
  EXPECT_EQ(empty.clock.now, kAtOnceBudget);
}

TEST(InterfaceWaits, TheWantedDevicesRecordIsKeptBeyondTheCap) {
  // A host answers with 1,100 fresh addresses before the device's own answer, on the device's
  // interface: the table is full of them, and the device's record is there all the same.
  for (const bool to_change : {false, true}) {
    SCOPED_TRACE(to_change ? "change" : "query");
    LinkedLan lan({LinkKind::Wired});
    for (int n = 0; n < 1100; ++n)
      lan.Answer(0,
                 Facts(static_cast<std::uint8_t>(100 + n / 250),
                       static_cast<std::uint8_t>(n % 250 + 1), static_cast<std::uint8_t>(n)),
                 1ms);
    lan.Answer(0, Facts(1, 10, 10), 60ms);
    WantedDevice wanted;
    wanted.ip = "10.77.1.10";
    wanted.to_change = to_change;
    const DeviceSearch search = DiscoverDevice(lan.session, lan.devices, 3, 3, wanted);
    ASSERT_EQ(search.wanted.size(), 1u);
    const DeviceRecord* record = lan.devices.FindByIp("10.77.1.10");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->key, search.wanted.front().key);
    EXPECT_EQ(lan.devices.count(), kMaxRecordsPerInterface + 1);
  }
}

}  // namespace
}  // namespace quenby::testing
