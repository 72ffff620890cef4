// The Windows build finds what the native build finds, under Wine on the same LAN.
#include <set>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

// Every field, the interface index too: both builds number the interfaces by address, though
// Wine lists the host's addresses in an order of its own.
std::set<std::string> Rows(const json& devices) {
  std::set<std::string> rows;
  for (const json& device : devices) rows.insert(device.dump());
  return rows;
}

TEST(WineDiscovery, WindowsBuildListsTheSameDevices) {
  lanbed::LanBed bed(Bed("wine", 2, {PcInterface(0), PcInterface(1)},
                         {Device(0, 10, "A"), Device(0, 11, "B", {{"discovery", {"extended"}}}),
                          Device(1, 20, "C", {{"dhcp", true}})}));
  const json native = DiscoverJson(bed);
  ASSERT_EQ(native.size(), 3u);

  const auto result = RunWine(bed, "quenbyctl.exe", {"discover", "--json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const json windows = json::parse(result.out, nullptr, false);
  ASSERT_FALSE(windows.is_discarded()) << result.out;
  EXPECT_EQ(Rows(windows), Rows(native));
  EXPECT_EQ(result.err.find("firewall"), std::string::npos) << result.err;
  StopWine(bed);
}

// No device on the LAN: on Windows the likeliest cause is the firewall, which drops the answers
// of devices to a program without a rule; standard error says so and where to read on.
TEST(WineDiscovery, NoDeviceNamesTheFirewall) {
  lanbed::LanBed bed(Bed("winenone", 1, {PcInterface(0)}, json::array()));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"discover"}, std::vector<std::string>{"discover", "--fast"},
        std::vector<std::string>{"discover", "--json"}}) {
    const auto result = RunWine(bed, "quenbyctl.exe", arguments);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(WithoutCarriageReturns(result.err)
                  .find("quenbyctl: no device answered; the Windows firewall may block the "
                        "devices' answers to this program (inbound UDP): see docs\\windows.md "
                        "beside quenbyctl.exe, \"The firewall\"\n"),
              std::string::npos)
        << arguments.back() << ": " << result.err;
  }
  StopWine(bed);
}

TEST(WineDiscovery, LostAndLateAnswersAreOutlastedAndTwinsRefused) {
  // LAN 0: a device that loses its first four answers, one whose answers are 300 ms late, and
  // one whose twin (its address, another id) is on LAN 1.
  json twin = Device(1, 10, "twin", {{"codepage", "850"}});
  twin["nasemu"]["ip"] = "10.77.1.10";
  lanbed::LanBed bed(Bed("winelossy", 2, {PcInterface(0), PcInterface(1)},
                         {Device(0, 10, "first", {{"codepage", "437"}}),
                          Device(0, 11, "late", {{"reply_delay_ms", 300}, {"codepage", "437"}}),
                          Device(0, 12, "lost", {{"drop_replies", 4}}), twin}));
  const auto fast = RunWine(bed, "quenbyctl.exe", {"discover", "--fast", "--json"});
  ASSERT_EQ(fast.exit_code, 0) << fast.err;
  const json devices = json::parse(fast.out, nullptr, false);
  std::set<std::string> names;
  for (const json& device : devices) names.insert(device["name"].get<std::string>());
  EXPECT_TRUE(names.contains("lost")) << fast.out;
  const auto late = RunWine(bed, "quenbyctl.exe", {"codepage", "--device", "10.77.1.11"});
  EXPECT_EQ(late.exit_code, 0) << late.err;

  const auto refused = RunWine(bed, "quenbyctl.exe", {"codepage", "--device", "10.77.1.10"});
  EXPECT_EQ(refused.exit_code, 2);
  const std::string err = WithoutCarriageReturns(refused.err);
  EXPECT_NE(err.find("devices of different ids answer for 10.77.1.10"), std::string::npos) << err;
  EXPECT_NE(err.find("  first  interface "), std::string::npos) << err;
  EXPECT_NE(err.find("  twin  interface "), std::string::npos) << err;
  // The twin's interface, by its address and by its number, which is Linux's too.
  for (const char* iface : {"10.77.2.2", "1"}) {
    const auto chosen =
        RunWine(bed, "quenbyctl.exe", {"codepage", "--device", "10.77.1.10", "--iface", iface});
    EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
    EXPECT_EQ(WithoutCarriageReturns(chosen.out), "codepage=850\n") << iface;
  }
  StopWine(bed);
}

}  // namespace
}  // namespace quenby::test
