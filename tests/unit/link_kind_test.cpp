// What the system says of a link, and what that says of how late its answers may come.
#include "protocol/link_kind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace quenby::testing {
namespace {

TEST(LinkKind, LinuxFlagsAndSysfs) {
  struct Case {
    const char* name;
    LinuxLinkFacts facts;
    LinkKind kind;
  };
  const Case cases[] = {
      {"a card with its link up", {true, true, false, false}, LinkKind::Wired},
      {"a card without carrier", {true, false, false, false}, LinkKind::Down},
      {"Wi-Fi without an access point", {true, false, false, true}, LinkKind::Down},
      {"Wi-Fi", {true, true, false, true}, LinkKind::Wireless},
      {"a tunnel", {true, true, true, false}, LinkKind::PointToPoint},
      {"not in sysfs", {false, true, false, false}, LinkKind::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinkKindOf(c.facts), c.kind);
  }
}

TEST(LinkKind, SysfsSaysWhichCardIsWiFi) {
  const std::filesystem::path net = std::filesystem::temp_directory_path() /
                                    ("link-kind-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(net / "eth0");
  std::filesystem::create_directories(net / "wlan0" / "wireless");
  std::filesystem::create_directories(net / "wlp2s0");
  std::ofstream(net / "wlp2s0" / "phy80211") << "";
  std::filesystem::create_directories(net / "tun0");
  struct Case {
    const char* card;
    bool point_to_point;
    LinkKind kind;
  };
  const Case cases[] = {
      {"eth0", false, LinkKind::Wired},      {"wlan0", false, LinkKind::Wireless},
      {"wlp2s0", false, LinkKind::Wireless}, {"tun0", true, LinkKind::PointToPoint},
      {"gone0", false, LinkKind::Unknown},   {"", false, LinkKind::Unknown},
      {"..", false, LinkKind::Unknown},      {"../wlan0", false, LinkKind::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    EXPECT_EQ(LinkKindOf(ReadSysfsLink(net, c.card, true, c.point_to_point)), c.kind);
  }
  std::filesystem::remove_all(net);
}

TEST(LinkKind, SysfsFollowsTheDevicesBelow) {
  // A stand-in /sys/class/net: a bridge, VLANs, a macvlan and bonds over cards and Wi-Fi, and
  // TAP devices, as the kernel links them.
  namespace fs = std::filesystem;
  const fs::path net =
      fs::temp_directory_path() / ("link-lower-" + std::to_string(std::random_device{}()));
  const auto card = [&](const std::string& name) { fs::create_directories(net / name); };
  // The kernel makes lower_NAME a link to the lower card's folder; only its name is read, so a
  // folder stands in for it (and runs where links cannot be made).
  const auto lower = [&](const std::string& upper, const std::string& below) {
    fs::create_directories(net / upper / ("lower_" + below));
  };
  for (const char* name : {"eth0", "eth1", "wlan0", "br0", "br1", "br2", "vlan5", "wvlan5", "mac0",
                           "bond0", "bond1", "tap0", "tun0", "br3", "loop0"})
    card(name);
  fs::create_directories(net / "wlan0" / "phy80211");
  std::ofstream(net / "tap0" / "tun_flags") << "0x1002\n";
  std::ofstream(net / "tun0" / "tun_flags") << "0x1001\n";
  // A bridge names its ports in brif/; br1 holds Wi-Fi and a cable.
  for (const auto& [bridge, port] : {std::pair{"br0", "eth0"}, std::pair{"br1", "eth1"},
                                     std::pair{"br1", "wlan0"}, std::pair{"br3", "tap0"}})
    fs::create_directories(net / bridge / "brif" / port);
  lower("br2", "wvlan5");  // a bridge over a VLAN over Wi-Fi
  lower("vlan5", "eth0");
  lower("wvlan5", "wlan0");
  lower("mac0", "br1");
  fs::create_directories(net / "bond0" / "bonding");
  std::ofstream(net / "bond0" / "bonding" / "slaves") << "eth0 eth1\n";
  fs::create_directories(net / "bond1" / "bonding");
  std::ofstream(net / "bond1" / "bonding" / "slaves") << "eth1 wlan0\n";
  // A loop of links reads each card once.
  lower("loop0", "loop0");
  struct Case {
    const char* card;
    bool point_to_point;
    LinkKind kind;
  };
  const Case cases[] = {
      {"br0", false, LinkKind::Wired},        {"br1", false, LinkKind::Wireless},
      {"br2", false, LinkKind::Wireless},     {"vlan5", false, LinkKind::Wired},
      {"wvlan5", false, LinkKind::Wireless},  {"mac0", false, LinkKind::Wireless},
      {"bond0", false, LinkKind::Wired},      {"bond1", false, LinkKind::Wireless},
      {"tap0", false, LinkKind::Unknown},     {"br3", false, LinkKind::Unknown},
      {"tun0", true, LinkKind::PointToPoint}, {"loop0", false, LinkKind::Wired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    EXPECT_EQ(LinkKindOf(ReadSysfsLink(net, c.card, true, c.point_to_point)), c.kind);
  }
  // Below a card that is down nothing answers, whatever it stands on.
  EXPECT_EQ(LinkKindOf(ReadSysfsLink(net, "br1", false, false)), LinkKind::Down);
  fs::remove_all(net);
}

TEST(LinkKind, WindowsAdapterTypes) {
  struct Case {
    std::uint32_t if_type;
    bool up;
    LinkKind kind;
  };
  const Case cases[] = {
      {6, true, LinkKind::Wired},          {6, false, LinkKind::Down},
      {71, true, LinkKind::Wireless},      {71, false, LinkKind::Down},
      {23, true, LinkKind::PointToPoint},  {131, true, LinkKind::PointToPoint},
      {243, true, LinkKind::PointToPoint}, {53, true, LinkKind::Unknown},
      {24, true, LinkKind::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.if_type) + (c.up ? " up" : " down"));
    EXPECT_EQ(LinkKindOf(AdapterFacts{c.if_type, c.up, 0, true, {}}), c.kind);
  }
}

TEST(LinkKind, WindowsBridgesAndVirtualAdapters) {
  // Type 6 is all that a bridge or a TAP adapter reports; the medium and the stack say more.
  const AdapterFacts cable{6, true, 14, true, {}};
  const AdapterFacts wifi_card{6, true, 9, true, {}};  // Native 802.11, reported as Ethernet
  const AdapterFacts wifi{71, false, 9, true, {}};     // a member that is down still says Wi-Fi
  const AdapterFacts tap{6, true, 0, false, {}};
  struct Case {
    const char* name;
    AdapterFacts facts;
    LinkKind kind;
  };
  const Case cases[] = {
      {"a card of Native 802.11 medium", wifi_card, LinkKind::Wireless},
      {"a TAP adapter", tap, LinkKind::Unknown},
      {"a bridge of cables", {6, true, 0, false, {cable, cable}}, LinkKind::Wired},
      {"a bridge over Wi-Fi", {6, true, 0, false, {cable, wifi}}, LinkKind::Wireless},
      {"a bridge over a TAP", {6, true, 0, false, {cable, tap}}, LinkKind::Unknown},
      {"a bridge whose members are not named", {6, true, 0, false, {}}, LinkKind::Unknown},
      {"a bridge that is down", {6, false, 0, false, {wifi}}, LinkKind::Down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinkKindOf(c.facts), c.kind);
  }
}

TEST(LinkKind, WhereAListeningMayEndEarly) {
  // A down or point-to-point link costs no wait and Wi-Fi always waits; otherwise what the run
  // heard decides, and silence is left early only beside an interface that answered at once.
  using H = AnswersHeard;
  using K = LinkKind;
  struct Case {
    K link;
    H heard;
    bool another_at_once;
    bool early;
  };
  const Case cases[] = {
      {K::Down, H::Nothing, false, true},          {K::PointToPoint, H::Nothing, false, true},
      {K::PointToPoint, H::OnlyLate, false, true}, {K::Wireless, H::AtOnce, true, false},
      {K::Wireless, H::Nothing, true, false},      {K::Wired, H::AtOnce, false, true},
      {K::Wired, H::OnlyLate, true, false},        {K::Wired, H::Nothing, true, true},
      {K::Wired, H::Nothing, false, false},        {K::Unknown, H::AtOnce, false, true},
      {K::Unknown, H::OnlyLate, true, false},      {K::Unknown, H::Nothing, true, true},
      {K::Unknown, H::Nothing, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.link) << " heard " << static_cast<int>(c.heard)
                 << " another at once " << c.another_at_once);
    EXPECT_EQ(MayEndEarly(c.link, c.heard, c.another_at_once), c.early);
  }
}

}  // namespace
}  // namespace quenby::testing
