// Starting and stopping the network: interfaces, sockets and the ClientId.
#include "protocol/net_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/fakes/fake_network.h"

namespace quenby::testing {
namespace {

std::vector<std::string> Addresses(int count) {
  std::vector<std::string> addresses;
  for (int i = 1; i <= count; ++i) addresses.push_back("10.0." + std::to_string(i) + ".9");
  return addresses;
}

class StartNetworkTest : public ::testing::Test {
 protected:
  FakeClock clock;
  FakeSockets sockets{clock};
  NetSession session;
};

TEST_F(StartNetworkTest, TakesTheFirstEightAddresses) {
  struct Case {
    int addresses;
    int interfaces;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{8, 8}, Case{9, 8}, Case{12, 8}}) {
    SCOPED_TRACE(std::to_string(c.addresses) + " host addresses");
    FakeSockets fresh(clock);
    fresh.host_addresses = Addresses(c.addresses);
    ASSERT_TRUE(StartNetwork(session, fresh, clock));
    EXPECT_EQ(session.state, NetSession::State::Running);
    ASSERT_EQ(session.iface_count, c.interfaces);
    for (int i = 0; i < kMaxInterfaces; ++i) {
      EXPECT_EQ(session.local_ip[i], i < c.interfaces ? fresh.host_addresses[i] : "");
      EXPECT_EQ(session.send_socket[i] == kNoSocket, i >= c.interfaces);
      EXPECT_EQ(session.recv_socket[i] == kNoSocket, i >= c.interfaces);
    }
    // startup, then one send and one receive socket per interface; none for the ninth address.
    EXPECT_EQ(fresh.events.size(), 1u + 2u * static_cast<unsigned>(c.interfaces));
  }
}

TEST_F(StartNetworkTest, MakesAllSendSocketsThenAllReceiveSockets) {
  sockets.host_addresses = {"192.168.1.5", "10.0.0.9", "172.16.0.3"};
  ASSERT_TRUE(StartNetwork(session, sockets, clock));
  EXPECT_EQ(sockets.events, (std::vector<std::string>{
                                "startup",
                                "open send 1",
                                "open send 2",
                                "open send 3",
                                "open receive 4 192.168.1.5 224.0.0.1:13579",
                                "open receive 5 10.0.0.9 224.0.0.1:13579",
                                "open receive 6 172.16.0.3 224.0.0.1:13579",
                            }));
  EXPECT_EQ(session.send_socket[1], 2);
  EXPECT_EQ(session.recv_socket[1], 5);
  EXPECT_EQ(session.group_addr.address, "224.0.0.1");
  EXPECT_EQ(session.group_addr.port, 13579);
}

TEST_F(StartNetworkTest, StartupFailureLeavesTheSessionNotStarted) {
  sockets.startup_succeeds = false;
  sockets.host_addresses = {"192.168.1.5"};
  EXPECT_FALSE(StartNetwork(session, sockets, clock));
  EXPECT_EQ(session.state, NetSession::State::NotStarted);
  EXPECT_EQ(sockets.events, std::vector<std::string>{"startup failed"});
  StopNetwork(session);  // nothing to stop
  EXPECT_EQ(sockets.events, std::vector<std::string>{"startup failed"});
}

TEST_F(StartNetworkTest, ClientIdIsSixDrawsSeededWithTheTimeThenFourZeros) {
  clock.seconds = 1'234'567;
  ASSERT_TRUE(StartNetwork(session, sockets, clock));
  EXPECT_EQ(session.client_id, MakeClientId(1'234'567));

  std::srand(1'234'567);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(session.client_id[i], static_cast<std::uint8_t>(std::rand() & 0xFF)) << i;
  for (std::size_t i = 6; i < 10; ++i) EXPECT_EQ(session.client_id[i], 0) << i;
  EXPECT_NE(MakeClientId(1), MakeClientId(2));
}

TEST_F(StartNetworkTest, StopClosesEachInterfaceSendThenReceiveThenCleansUp) {
  sockets.host_addresses = {"192.168.1.5", "10.0.0.9"};
  ASSERT_TRUE(StartNetwork(session, sockets, clock));
  sockets.events.clear();
  StopNetwork(session);
  EXPECT_EQ(sockets.events,
            (std::vector<std::string>{"close 1", "close 3", "close 2", "close 4", "cleanup"}));
  EXPECT_EQ(session.state, NetSession::State::Stopped);

  StopNetwork(session);  // a second stop closes nothing twice
  EXPECT_EQ(sockets.events.size(), 5u);
}

TEST_F(StartNetworkTest, StopWithoutInterfacesStillCleansUp) {
  ASSERT_TRUE(StartNetwork(session, sockets, clock));
  StopNetwork(session);
  EXPECT_EQ(sockets.events, (std::vector<std::string>{"startup", "cleanup"}));
}

// Nine interfaces, as getifaddrs might give them: eth0 with a labelled alias, eth1 with an
// unlabelled second address, then wlan0 to wlan4.
std::vector<LocalInterface> NineInterfaces() {
  std::vector<LocalInterface> listed = {
      {"eth0", "10.0.0.2"}, {"eth0:1", "10.0.0.3"}, {"eth1", "10.1.0.2"}, {"eth1", "10.1.0.3"}};
  for (int i = 0; i < 5; ++i)
    listed.push_back({"wlan" + std::to_string(i), "10.2." + std::to_string(i) + ".2"});
  return listed;
}

TEST(ChooseInterfaces, ByIndexNameOrAddress) {
  struct Case {
    std::string only;
    std::vector<int> indexes;
    std::string error;  // a part of it
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5, 6, 7}, ""},
      {"8", {8}, ""},
      {"0", {0}, ""},
      {"eth0:1", {1}, ""},
      {"eth0", {0}, ""},  // the label names one address only
      {"wlan4", {8}, ""},
      {"10.1.0.3", {3}, ""},
      {"eth1", {}, "the interface 'eth1' has several addresses: 2 (10.1.0.2), 3 (10.1.0.3)"},
      // Each listed by index, name and address, to choose from.
      {"9", {}, "no interface '9' among the 9 listed: 0 eth0 (10.0.0.2), 1 eth0:1 (10.0.0.3), "},
      {"9", {}, ", 7 wlan3 (10.2.3.2), 8 wlan4 (10.2.4.2)"},
      {"08", {}, "no interface '08'"},
      {"-1", {}, "no interface '-1'"},
      {"10.9.9.9", {}, "no interface '10.9.9.9'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--iface '" + c.only + "'");
    const InterfaceChoice choice = ChooseInterfaces(NineInterfaces(), c.only);
    EXPECT_EQ(choice.indexes, c.indexes);
    if (c.error.empty())
      EXPECT_EQ(choice.error, "");
    else
      EXPECT_NE(choice.error.find(c.error), std::string::npos) << choice.error;
  }
}

TEST_F(StartNetworkTest, TheCommandLineTakesItsOwnInterfacesAndNumbersThemInTheList) {
  sockets.host_addresses = {"127.0.1.1"};  // a stock machine: the host name is loopback
  sockets.own_interfaces = NineInterfaces();
  ASSERT_TRUE(
      StartNetwork(session, sockets, clock, kGroupAddress, InterfaceSource::OwnInterfaces, {}));
  EXPECT_EQ(session.iface_count, 8);
  EXPECT_EQ(session.listed.size(), 9u);
  EXPECT_EQ(session.local_ip[1], "10.0.0.3");
  EXPECT_EQ(session.iface_number[7], 7);

  ASSERT_TRUE(StartNetwork(session, sockets, clock, kGroupAddress, InterfaceSource::OwnInterfaces,
                           "wlan4"));
  ASSERT_EQ(session.iface_count, 1);
  EXPECT_EQ(session.local_ip[0], "10.2.4.2");
  EXPECT_EQ(session.iface_number[0], 8);
  EXPECT_EQ(session.choice_error, "");

  // A choice that names no interface opens nothing.
  FakeSockets fresh(clock);
  fresh.own_interfaces = NineInterfaces();
  ASSERT_TRUE(
      StartNetwork(session, fresh, clock, kGroupAddress, InterfaceSource::OwnInterfaces, "eth1"));
  EXPECT_EQ(session.iface_count, 0);
  EXPECT_NE(session.choice_error, "");
  EXPECT_EQ(fresh.events, (std::vector<std::string>{"startup"}));

  // The window's source ignores the machine's interfaces.
  ASSERT_TRUE(StartNetwork(session, sockets, clock));
  ASSERT_EQ(session.iface_count, 1);
  EXPECT_EQ(session.local_ip[0], "127.0.1.1");
}

// The command line numbers its interfaces by address, whatever order the system lists them in
// (Wine's host-name lookup lists them the other way round from Linux); the window keeps the host
// name's order.
TEST_F(StartNetworkTest, TheCommandLineNumbersItsInterfacesByAddress) {
  sockets.own_interfaces = {{"eth1", "10.88.2.2"},  {"eth0", "10.88.1.2"}, {"eth2", "10.88.10.2"},
                            {"eth0", "10.88.1.10"}, {"eth3", "9.1.1.1"},   {"eth0:1", "10.88.1.3"}};
  sockets.host_addresses = {"10.88.2.2", "10.88.1.2"};
  ASSERT_TRUE(
      StartNetwork(session, sockets, clock, kGroupAddress, InterfaceSource::OwnInterfaces, {}));
  std::vector<std::string> order;
  for (const LocalInterface& interface : session.listed) order.push_back(interface.address);
  EXPECT_EQ(order, (std::vector<std::string>{"9.1.1.1", "10.88.1.2", "10.88.1.3", "10.88.1.10",
                                             "10.88.2.2", "10.88.10.2"}))
      << "numerically, not as text";
  EXPECT_EQ(session.local_ip[1], "10.88.1.2");
  EXPECT_EQ(session.listed[2].name, "eth0:1") << "each address keeps its own name";

  ASSERT_TRUE(
      StartNetwork(session, sockets, clock, kGroupAddress, InterfaceSource::OwnInterfaces, "1"));
  ASSERT_EQ(session.iface_count, 1);
  EXPECT_EQ(session.local_ip[0], "10.88.1.2");

  ASSERT_TRUE(StartNetwork(session, sockets, clock));
  ASSERT_EQ(session.iface_count, 2);
  EXPECT_EQ(session.local_ip[0], "10.88.2.2") << "the window's order is the host name's";
}

}  // namespace
}  // namespace quenby::testing
