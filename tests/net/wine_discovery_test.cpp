// The Windows build finds what the native build finds, under Wine on the same LAN.
#include <set>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

// Every field but the interface index: Wine lists the host's addresses in an order of its own.
std::set<std::string> Rows(const json& devices) {
  std::set<std::string> rows;
  for (json device : devices) {
    device.erase("iface");
    rows.insert(device.dump());
  }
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
  StopWine(bed);
}

}  // namespace
}  // namespace quenby::test
