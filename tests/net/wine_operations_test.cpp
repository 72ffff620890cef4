// The device operations from the Windows build, under Wine on an emulated LAN.
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

TEST(WineOperations, EveryKindOfOperationWorksAndDiscoveryConfirmsTheMove) {
  lanbed::LanBed bed(Bed("wineops", 1, {PcInterface(0)},
                         {Device(0, 10, "NAS-A",
                                 {{"login", {{"password", "pw-1"}}},
                                  {"volumes", "HDD_1:USB_A:HDD_1"},
                                  {"codepage", "437"}}),
                          Device(0, 11, "NAS-B", {{"dhcp_pool", {"10.77.1.61"}}})}));
  const auto ctl = [&](std::vector<std::string> arguments, const std::string& password = "") {
    return RunWine(bed, "quenbyctl.exe", arguments, {"QUENBY_PASSWORD=" + password});
  };

  const auto login = ctl({"login", "--device", "10.77.1.10"}, "pw-1");
  EXPECT_EQ(login.exit_code, 0) << login.err;
  EXPECT_EQ(ctl({"login", "--device", "10.77.1.10"}, "wrong").exit_code, 1);

  const auto volumes = ctl({"volumes", "--device", "10.77.1.10", "--json"});
  EXPECT_EQ(json::parse(volumes.out, nullptr, false)["volumes"], (json{"HDD_1", "USB_A"}));
  const auto codepage = ctl({"codepage", "--device", "10.77.1.10"});
  EXPECT_EQ(WithoutCarriageReturns(codepage.out), "codepage=437\n");

  EXPECT_EQ(ctl({"set-codepage", "866", "--device", "10.77.1.10"}).exit_code, 0);
  const json sets = bed.DeviceSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0]["value"], "866");

  // A mistyped address is refused before anything is sent; a wrong password stops the move.
  const auto octal = ctl({"set-static", "--device", "10.77.1.10", "--ip", "10.77.1.050"}, "pw-1");
  EXPECT_EQ(octal.exit_code, 2);
  EXPECT_NE(octal.err.find("--ip '10.77.1.050': not four decimal"), std::string::npos) << octal.err;
  const auto refused = ctl({"set-static", "--device", "10.77.1.10", "--ip", "10.77.1.50"}, "wrong");
  EXPECT_EQ(refused.exit_code, 1) << refused.err;
  EXPECT_NE(refused.err.find("refused the administrator password"), std::string::npos)
      << "standard error: " << refused.err << "\nstandard output: " << refused.out;
  EXPECT_EQ(bed.DeviceSets(0).size(), 1u);

  const auto moved = ctl(
      {"set-static", "--device", "10.77.1.10", "--ip", "10.77.1.50", "--netmask", "255.255.255.0"},
      "pw-1");
  EXPECT_EQ(moved.exit_code, 0) << moved.err;
  // Without QUENBY_PASSWORD the login tries the stored first-try password, empty by default.
  const auto dhcp = RunWine(bed, "quenbyctl.exe", {"set-dhcp", "--device", "10.77.1.11"});
  EXPECT_EQ(WithoutCarriageReturns(dhcp.out), "10.77.1.11 now at 10.77.1.61\n") << dhcp.err;

  // The Windows program's setting is listed here, and ends through the run's one gate too.
  EXPECT_NE(ctl({"--help"}).out.find("first-try-password"), std::string::npos);
  const auto cleared = ctl({"first-try-password", "--clear", "--json"});
  EXPECT_EQ(cleared.exit_code, 0) << cleared.err;
  EXPECT_EQ(WithoutCarriageReturns(cleared.out), "{\"first_try_password\":\"cleared\"}\n");

  const auto discovered = ctl({"discover", "--json"});
  ASSERT_EQ(discovered.exit_code, 0) << discovered.err;
  std::map<std::string, std::string> ips;
  for (const json& device : json::parse(discovered.out, nullptr, false))
    ips[device["name"]] = device["ip"];
  EXPECT_EQ(ips,
            (std::map<std::string, std::string>{{"NAS-A", "10.77.1.50"}, {"NAS-B", "10.77.1.61"}}));
  StopWine(bed);
}

TEST(WineOperations, EveryQueryAndSetting) {
  lanbed::LanBed bed(Bed("wineall", 1, {PcInterface(0)},
                         {Device(0, 10, "NAS-A",
                                 {{"workgroup", "WORKGROUP"},
                                  {"ideok", "1"},
                                  {"sharename", "HDD_1"},
                                  {"bt_firmware", "2"},
                                  {"domain", "OFFICE"}}),
                          Device(0, 11, "NAS-B", {{"set_reply_to", "source"}})}));
  const auto ctl = [&](std::vector<std::string> arguments, const std::string& device) {
    arguments.insert(arguments.end(), {"--device", device});
    return RunWine(bed, "quenbyctl.exe", arguments);
  };
  const std::pair<std::vector<std::string>, std::string> queries[] = {
      {{"workgroup"}, "workgroup=WORKGROUP\n"}, {{"ideok"}, "ideok=1\n"},
      {{"sharename"}, "sharename=HDD_1\n"},     {{"bt-firmware"}, "bt_firmware=2\n"},
      {{"domain"}, "domain=OFFICE\n"},
  };
  for (const auto& [arguments, line] : queries) {
    const auto result = ctl(arguments, "10.77.1.10");
    EXPECT_EQ(result.exit_code, 0) << arguments[0] << ": " << result.err;
    EXPECT_EQ(WithoutCarriageReturns(result.out), line);
  }
  const std::vector<std::string> settings[] = {{"set-workgroup", "OFFICE"},
                                               {"set-access-mode", "rw"},
                                               {"control", "stop"},
                                               {"notify-addon", "BT"}};
  for (const auto& arguments : settings) {
    const auto result = ctl(arguments, "10.77.1.10");
    EXPECT_EQ(result.exit_code, 0) << arguments[0] << ": " << result.err;
  }
  EXPECT_EQ(bed.DeviceSets(0).size(), std::size(settings));
  // The one Set that waits on the socket it sent from, answered there.
  const auto param5 = ctl({"set-param5", "p5"}, "10.77.1.11");
  EXPECT_EQ(param5.exit_code, 0) << param5.err;
  StopWine(bed);
}

}  // namespace
}  // namespace quenby::test
