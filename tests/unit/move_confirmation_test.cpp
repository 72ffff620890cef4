// Confirming a move whose answer was lost: the device is found by its id, not by an address,
// and counts as moved only where it was sent.
#include "cli/move_confirmation.h"

#include <gtest/gtest.h>

#include "protocol/discovery.h"
#include "tests/fakes/fake_network.h"
#include "tests/unit/reply_bytes.h"

namespace quenby::testing {
namespace {

constexpr std::array<std::uint8_t, 6> kMoved{0x00, 0x14, 0xfd, 0x10, 0x20, 0x30};
constexpr std::array<std::uint8_t, 6> kStranger{0x00, 0x14, 0xfd, 0x99, 0x99, 0x99};

DeviceFacts At(std::array<std::uint8_t, 6> id, std::array<std::uint8_t, 4> addr, char dhcp = '0') {
  DeviceFacts facts;
  facts.device_id = id;
  facts.addr = addr;
  facts.dhcp = dhcp;
  return facts;
}

// A PC with one interface on a scripted LAN, its network started.
struct OneInterfaceLan {
  FakeClock clock;
  FakeSockets sockets{clock};
  NetSession session;
  DeviceTable devices;
  bool started = false;
  OneInterfaceLan() {
    sockets.host_addresses = {"10.0.0.9"};
    started = StartNetwork(session, sockets, clock);
  }
};

// How long one discovery lasts in which nobody answers.
std::chrono::milliseconds SilentDiscovery() {
  OneInterfaceLan lan;
  EXPECT_TRUE(lan.started);
  DiscoverDevicesAtOnce(lan.session, lan.devices, 3, 3);
  return lan.clock.now;
}

TEST(MoveConfirmation, TheDeviceCountsAsMovedOnlyWhenSeenWhereItWasSent) {
  struct Case {
    std::string name;
    std::vector<DeviceFacts> answering;
    std::string new_ip;  // empty: a switch to DHCP
    bool found;
    bool moved;
    std::chrono::milliseconds answers_at{0};
  };
  const std::vector<Case> cases = {
      {"at the new address", {At(kMoved, {10, 0, 0, 50})}, "10.0.0.50", true, true},
      {"still at the old one", {At(kMoved, {10, 0, 0, 20})}, "10.0.0.50", true, false},
      {"silent, another device at the new address",
       {At(kStranger, {10, 0, 0, 50})},
       "10.0.0.50",
       false,
       false},
      {"heard behind another device",
       {At(kStranger, {10, 0, 0, 21}), At(kMoved, {10, 0, 0, 50})},
       "10.0.0.50",
       true,
       true},
      {"its DHCP client on", {At(kMoved, {10, 0, 0, 77}, '1')}, "", true, true},
      {"its DHCP client still off", {At(kMoved, {10, 0, 0, 20}, '0')}, "", true, false},
      {"nobody answers", {}, "10.0.0.50", false, false},
      {"answering only the third discovery",
       {At(kMoved, {10, 0, 0, 50})},
       "10.0.0.50",
       true,
       true,
       2 * SilentDiscovery() + std::chrono::milliseconds(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneInterfaceLan lan;
    ASSERT_TRUE(lan.started);
    for (const DeviceFacts& facts : c.answering)
      lan.sockets.Deliver(lan.session.recv_socket[0],
                          DiscoverReplyBytes(lan.session.client_id, facts), c.answers_at);

    const auto seen = DiscoverDeviceById(lan.session, lan.devices, 3, 3, kMoved);
    ASSERT_EQ(seen.has_value(), c.found);
    if (seen) {
      EXPECT_EQ(seen->key.device_id, kMoved);
      EXPECT_EQ(ShowsMove(*seen, c.new_ip), c.moved);
    }
  }
}

}  // namespace
}  // namespace quenby::testing
