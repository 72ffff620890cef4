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
    EXPECT_EQ(LinkKindOf(AdapterFacts{c.if_type, c.up}), c.kind);
  }
}

TEST(LinkKind, WhereAnswersComeAtOnce) {
  // What the system says wins; only where it says nothing does a prompt answer decide.
  for (const bool heard : {false, true}) {
    SCOPED_TRACE(heard ? "a prompt answer heard" : "nothing heard");
    EXPECT_TRUE(AnswersComeAtOnce(LinkKind::Wired, heard));
    EXPECT_TRUE(AnswersComeAtOnce(LinkKind::PointToPoint, heard));
    EXPECT_TRUE(AnswersComeAtOnce(LinkKind::Down, heard));
    EXPECT_FALSE(AnswersComeAtOnce(LinkKind::Wireless, heard));
    EXPECT_EQ(AnswersComeAtOnce(LinkKind::Unknown, heard), heard);
  }
}

}  // namespace
}  // namespace quenby::testing
