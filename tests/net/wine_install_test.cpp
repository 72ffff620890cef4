// quenbyctl.exe's installs under Wine: the files go through the UNC paths as the window writes
// them, which the prefix's dosdevices/unc links to the emulated device's folders.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "install/carried_payloads.h"
#include "install/install_worker.h"
#include "tests/gui/unc_shares.h"
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

// The prefix RunWine runs the programs in.
std::filesystem::path NetPrefix() {
  return std::filesystem::path(lanbed::ProgramFolder()) / "../wine/prefix";
}

TEST(WineInstall, WritesThroughTheUncPathsAsTheWindowDoes) {
  lanbed::LanBed bed(Bed("ca-wineinst", 1, {PcInterface(0)},
                         {Device(0, 10, "NAS-A",
                                 {{"ideok", "3"},
                                  {"codepage", "437"},
                                  {"sharename", "HDD_1"},
                                  {"bt_firmware", "1"},
                                  {"volumes", "HDD_1"}})}));
  UncShares shares(bed, 0, "10.77.1.10", NetPrefix());
  const auto language = RunWine(bed, "quenbyctl.exe",
                                {"install-language", "--device", "10.77.1.10", "--language",
                                 "Western European", "--no-wait", "--json"});
  const auto bittorrent =
      RunWine(bed, "quenbyctl.exe", {"install-bittorrent", "--device", "10.77.1.10", "--no-wait"});
  StopWine(bed);
  ASSERT_EQ(language.exit_code, 0) << language.err;
  EXPECT_EQ(json::parse(language.out, nullptr, false)["files"].size(), 4u) << language.out;
  ASSERT_EQ(bittorrent.exit_code, 0) << bittorrent.err;

  for (const auto& [addon, volume_path] :
       {std::pair{AddOn::LanguagePack, std::string("HDD_1\\.systemfile\\.codepages")},
        std::pair{AddOn::BitTorrent, std::string("HDD_1\\Nas_Prog/BT")}})
    for (const InstallFile& file :
         InstallFiles(addon, 2, VolumeLayout::Hdd1, "10.77.1.10", volume_path)) {
      std::filesystem::path path = bed.DeviceShares(0);
      for (const std::string& part : file.parts) path /= part;
      const auto payload = CarriedPayload(file.payload_type, file.id);
      ASSERT_TRUE(payload.has_value());
      EXPECT_EQ(FileBytes(path), std::vector<std::uint8_t>(payload->begin(), payload->end()))
          << path;
    }
  const json sets = bed.DeviceSets(0);
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[1]["value"], "850");
  EXPECT_EQ(sets[3]["value"], "BT");
  // The staging folder goes again once empty, as after the window's BitTorrent flow.
  EXPECT_FALSE(std::filesystem::exists(NetPrefix() / "drive_c/bt"));
}

// A write that Windows refuses gives the reason its error names, with the number: the folder of
// the language files is missing on the device's share.
TEST(WineInstall, AFailedWriteGivesTheReasonOfItsWindowsError) {
  lanbed::LanBed bed(Bed(
      "ca-winefail", 1, {PcInterface(0)},
      {Device(
          0, 10, "NAS-A",
          {{"ideok", "3"}, {"codepage", "437"}, {"sharename", "HDD_1"}, {"volumes", "HDD_1"}})}));
  std::filesystem::remove_all(bed.DeviceShares(0) + "/HDD_1/.systemfile");
  std::filesystem::create_directories(bed.DeviceShares(0) + "/HDD_1");
  UncShares shares(bed, 0, "10.77.1.10", NetPrefix());
  const auto result = RunWine(bed, "quenbyctl.exe",
                              {"install-language", "--device", "10.77.1.10", "--language",
                               "Western European", "--no-wait"});
  StopWine(bed);
  EXPECT_NE(result.exit_code, 0);
  const std::string err = WithoutCarriageReturns(result.err);
  EXPECT_NE(err.find("Please check hard drives."), std::string::npos) << err;
  EXPECT_NE(err.find("the folder does not exist on the share (Windows error 3)"), std::string::npos)
      << err;
}

}  // namespace
}  // namespace quenby::test
