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

}  // namespace
}  // namespace quenby::testing
