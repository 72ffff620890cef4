// quenbyctl.exe map, unmap and drives under Wine on an emulated LAN: Wine has no network
// provider, so the connection calls answer 1222, which is named as what to act on; the drive
// table shows every letter free.
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

TEST(WineVolumeCommands, NoNetworkProviderIsNamedAndTheDriveTableShown) {
  lanbed::LanBed bed(Bed("pw-wine-map", 1, {PcInterface(0)},
                         {Device(0, 10, "NAS-MAP", {{"volumes", "HDD_1:HDD_2"}})}));
  const auto map = RunWine(bed, "quenbyctl.exe", {"map", "--device", "10.77.1.10", "HDD_2"});
  EXPECT_EQ(map.exit_code, 5) << map.err;
  EXPECT_EQ(WithoutCarriageReturns(map.err),
            "quenbyctl: no network provider takes the connection (Windows' client for Microsoft "
            "networks is missing; Wine has none) (Windows error 1222)\n");
  EXPECT_EQ(map.out, "");

  const auto unmap = RunWine(bed, "quenbyctl.exe", {"unmap", "--letter", "z", "--json"});
  EXPECT_NE(unmap.exit_code, 0);
  const json unmapped = json::parse(unmap.out, nullptr, false);
  EXPECT_NE(unmapped.value("error", "").find("(Windows error "), std::string::npos) << unmap.out;

  const auto drives = RunWine(bed, "quenbyctl.exe", {"drives", "--device", "NAS-MAP", "--json"});
  EXPECT_EQ(drives.exit_code, 0) << drives.err;
  const json table = json::parse(drives.out, nullptr, false);
  EXPECT_EQ(table["name"], "NAS-MAP");
  EXPECT_EQ(table["volumes"], json::parse(R"([{"volume": "HDD_1", "drive": null},
                                               {"volume": "HDD_2", "drive": null}])"));
  // Wine's Z: is the root folder, a fixed drive: the rows begin at Y:, every one free.
  ASSERT_FALSE(table["letters"].empty()) << drives.out;
  EXPECT_EQ(table["free"], table["letters"][0]);
  EXPECT_EQ(table["letters"][0], "Y:");

  // The Linux commands say where to run.
  const auto mount = RunWine(bed, "quenbyctl.exe", {"mount", "--device", "10.77.1.10"});
  EXPECT_EQ(mount.exit_code, 2);
  EXPECT_NE(WithoutCarriageReturns(mount.err).find("quenbyctl map"), std::string::npos);
  StopWine(bed);
}

}  // namespace
}  // namespace quenby::test
