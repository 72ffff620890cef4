// Confirming a move whose answer was lost: the device is found by its id, not by an address,
// and counts as moved only where it was sent.
#include "cli/run/move_confirmation.h"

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

DeviceFacts With(DeviceFacts facts, std::string netmask, std::string gateway) {
  facts.netmask = std::move(netmask);
  facts.gateway = std::move(gateway);
  return facts;
}

constexpr AskedMove kToFifty{"10.0.0.50", "255.255.255.0", "10.0.0.1"};

// How long one search lasts in which nobody answers.
std::chrono::milliseconds SilentSearch() {
  OneInterfaceLan lan;
  EXPECT_TRUE(lan.started);
  DiscoverDeviceById(lan.session, lan.devices, 3, 3, kMoved);
  return lan.clock.now / kConfirmationSearches;
}

TEST(MoveConfirmation, TheDeviceCountsAsMovedOnlyWhenSeenAsItWasAsked) {
  struct Case {
    std::string name;
    std::vector<DeviceFacts> answering;
    AskedMove asked;
    bool found;
    bool moved;
    std::chrono::milliseconds answers_at{0};
  };
  const DeviceFacts at_fifty = With(At(kMoved, {10, 0, 0, 50}), "255.255.255.0", "10.0.0.1");
  const std::vector<Case> cases = {
      {"at the new address", {at_fifty}, kToFifty, true, true},
      {"still at the old one",
       {With(At(kMoved, {10, 0, 0, 20}), "255.255.255.0", "10.0.0.1")},
       kToFifty,
       true,
       false},
      // A request to keep the address and change the rest, lost: the address alone proves
      // nothing.
      {"at the address asked, its netmask not",
       {With(At(kMoved, {10, 0, 0, 50}), "255.255.0.0", "10.0.0.1")},
       kToFifty,
       true,
       false},
      {"at the address asked, its gateway not",
       {With(At(kMoved, {10, 0, 0, 50}), "255.255.255.0", "10.0.0.254")},
       kToFifty,
       true,
       false},
      {"a gateway where none was asked",
       {at_fifty},
       {"10.0.0.50", "255.255.255.0", ""},
       true,
       false},
      {"no gateway, as asked",
       {With(At(kMoved, {10, 0, 0, 50}), "255.255.255.0", "")},
       {"10.0.0.50", "255.255.255.0", ""},
       true,
       true},
      {"silent, another device at the new address",
       {With(At(kStranger, {10, 0, 0, 50}), "255.255.255.0", "10.0.0.1")},
       kToFifty,
       false,
       false},
      {"heard behind another device",
       {At(kStranger, {10, 0, 0, 21}), at_fifty},
       kToFifty,
       true,
       true},
      {"its DHCP client on", {At(kMoved, {10, 0, 0, 77}, '1')}, {}, true, true},
      {"its DHCP client still off", {At(kMoved, {10, 0, 0, 20}, '0')}, {}, true, false},
      {"nobody answers", {}, kToFifty, false, false},
      {"answering only the third search",
       {at_fifty},
       kToFifty,
       true,
       true,
       2 * SilentSearch() + std::chrono::milliseconds(1)},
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
      EXPECT_EQ(ShowsMove(*seen, c.asked), c.moved);
    }
  }
}

TEST(MoveConfirmation, TheSearchEndsOnceTheDeviceAnswered) {
  // Answering at once, behind a crowd of 40 others: no listing of every device and no budget
  // waited out, and the others' answers not what it looks for.
  OneInterfaceLan lan;
  ASSERT_TRUE(lan.started);
  for (std::uint8_t i = 1; i <= 40; ++i) {
    DeviceFacts other = At({0x00, 0x14, 0xfd, 0x99, 0x00, i}, {10, 0, 0, i});
    lan.sockets.Deliver(lan.session.recv_socket[0],
                        DiscoverReplyBytes(lan.session.client_id, other));
  }
  lan.sockets.Deliver(lan.session.recv_socket[0],
                      DiscoverReplyBytes(lan.session.client_id, At(kMoved, {10, 0, 0, 50})),
                      std::chrono::milliseconds(2));
  const auto seen = DiscoverDeviceById(lan.session, lan.devices, 3, 3, kMoved);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->ip, "10.0.0.50");
  EXPECT_LT(lan.clock.now, std::chrono::milliseconds(50));
  EXPECT_EQ(lan.sockets.sent.size(), 1u);  // one Discover
}

}  // namespace
}  // namespace quenby::testing
