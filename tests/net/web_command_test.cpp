// quenbyctl web on an emulated LAN: the address of a device whose web page answers, why not for
// one whose page does not (nothing listens, silence, no way there), and --open with a stand-in
// xdg-open on PATH that records its arguments (no browser runs).
#include <sys/stat.h>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

// 10.77.1.10 serves its page; 10.77.1.11 answers discovery but has no web server.
lanbed::LanBed TwoDevices(const std::string& stem) {
  return lanbed::LanBed(
      Bed(stem, 1, {PcInterface(0)},
          {Device(0, 10, "NAS-WEB"), Device(0, 11, "NAS-NOWEB", {{"web_page", false}})}));
}

lanbed::CommandResult Web(const lanbed::LanBed& bed, const std::vector<std::string>& arguments,
                          const std::string& path = {}) {
  std::vector<std::string> argv{"env"};
  if (!path.empty()) argv.push_back("PATH=" + path);
  argv.push_back(Program("quenbyctl"));
  argv.push_back("web");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return bed.RunInPc(argv);
}

// A folder holding an xdg-open that writes its arguments, one a line, to `record` and exits
// with `status`.
std::string StandInOpener(const lanbed::LanBed& bed, const std::string& record, int status) {
  const std::string folder = bed.folder() + "/opener-" + std::to_string(status);
  mkdir(folder.c_str(), 0755);
  const std::string opener = folder + "/xdg-open";
  lanbed::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record +
                                "'\necho opened by the stand-in\nexit " + std::to_string(status) +
                                "\n");
  chmod(opener.c_str(), 0755);
  return folder;
}

const std::string kNothingListens =
    "nothing listens at http://10.77.1.11: the device refused the connection to its web server "
    "(port 80)";

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

TEST(WebCommand, PrintsTheAddressOfADeviceWhosePageAnswers) {
  auto bed = TwoDevices("pw-web");
  const auto text = Web(bed, {"--device", "10.77.1.10"});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out, "http://10.77.1.10\n");
  EXPECT_EQ(text.err, "");

  // By the name discover lists, the same address.
  const auto by_name = Web(bed, {"--device", "NAS-WEB"});
  EXPECT_EQ(by_name.exit_code, 0) << by_name.err;
  EXPECT_EQ(by_name.out, "http://10.77.1.10\n");

  const auto as_json = Web(bed, {"--device", "10.77.1.10", "--json"});
  EXPECT_EQ(as_json.exit_code, 0) << as_json.err;
  EXPECT_EQ(json::parse(as_json.out, nullptr, false),
            (json{{"device", "10.77.1.10"}, {"url", "http://10.77.1.10"}, {"opened", false}}));

  // No page: the window's verdict, said as what happened; nothing opened.
  const std::string record = bed.folder() + "/opened-args";
  const std::string opener = StandInOpener(bed, record, 0);
  for (const bool open : {false, true}) {
    std::vector<std::string> arguments{"--device", "10.77.1.11"};
    if (open) arguments.push_back("--open");
    const auto gone = Web(bed, arguments, opener + ":/usr/bin:/bin");
    EXPECT_EQ(gone.exit_code, 1) << open;
    EXPECT_EQ(gone.err, "quenbyctl: " + kNothingListens + "\n");
    EXPECT_EQ(gone.out, "");
  }
  EXPECT_FALSE(Exists(record)) << "opened a page that did not answer";
  const auto gone_json = Web(bed, {"--device", "10.77.1.11", "--json"});
  EXPECT_EQ(gone_json.exit_code, 1);
  EXPECT_EQ(json::parse(gone_json.out, nullptr, false),
            (json{{"error", kNothingListens}, {"device", "10.77.1.11"}}));

  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  } refused[] = {
      {{"--device", "10.77.1.12"}, 3, "no device at 10.77.1.12 answered discovery"},
      {{"--device", "10.77.1.010"}, 2, "--device"},
      // Not an address: looked for as a name, as every device command does.
      {{"--device", "http://10.77.1.10"}, 3, "no device named 'http://10.77.1.10'"},
      {{}, 2, "--device is required"},
  };
  for (const auto& r : refused) {
    const auto result = Web(bed, r.arguments);
    EXPECT_EQ(result.exit_code, r.status) << result.err;
    EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// A device whose web server never answers (its connection attempts dropped, not refused) is gone
// once the window's wait of about two seconds is over, not after the system's connect timeout.
TEST(WebCommand, ADeviceThatIgnoresTheConnectionIsGoneAfterTheWait) {
  auto bed = TwoDevices("pw-silent");
  const std::string table = "inet pw_silent";
  for (const std::string& command :
       {"add table " + table,
        "add chain " + table + " input { type filter hook input priority 0; }",
        "add rule " + table + " input tcp dport 80 drop"}) {
    const auto result =
        lanbed::Run({"ip", "netns", "exec", bed.device_namespace(0), "nft", command});
    ASSERT_EQ(result.exit_code, 0) << command << ": " << result.err;
  }
  lanbed::CommandResult silent;
  const double seconds = SecondsOf([&] { silent = Web(bed, {"--device", "10.77.1.10"}); });
  EXPECT_EQ(silent.exit_code, 1);
  EXPECT_EQ(silent.err,
            "quenbyctl: the device did not answer the connection to http://10.77.1.10 within 2 "
            "s: a firewall may drop it, or its web server is busy\n");
  EXPECT_LT(seconds, 10) << "waited past the window's wait";
}

// Devices that answer discovery but whose page the PC has no way to: one at a self-assigned
// address, one outside the subnet of the interface it answered on whose route leaves by the
// PC's other interface. Each is told for what it is, at once.
TEST(WebCommand, APageWithNoWayThereSaysWhy) {
  json self_assigned = Device(0, 30, "NAS-AUTOIP");
  self_assigned["nasemu"]["ip"] = "169.254.30.30";
  self_assigned["nasemu"]["netmask"] = "255.255.0.0";
  self_assigned["nasemu"]["gateway"] = "0.0.0.0";
  self_assigned["nasemu"]["device_id"] = "00d0b801fe1e";
  json elsewhere = Device(0, 40, "NAS-ELSEWHERE");
  elsewhere["nasemu"]["ip"] = "10.77.2.40";
  elsewhere["nasemu"]["gateway"] = "10.77.2.1";
  elsewhere["nasemu"]["device_id"] = "00d0b801fe28";
  auto bed = lanbed::LanBed(
      Bed("pw-noway", 2, {PcInterface(0), PcInterface(1)}, {self_assigned, elsewhere}));
  const struct {
    std::string device;
    std::string says;
  } cases[] = {
      {"169.254.30.30",
       "quenbyctl: http://169.254.30.30 did not answer: 169.254.30.30 is a self-assigned address "
       "(the device found no DHCP server), which this PC does not reach from 10.77.1.2; give the "
       "device an address of that LAN (quenbyctl set-static), or this PC one in 169.254.0.0/16\n"},
      {"10.77.2.40",
       "quenbyctl: http://10.77.2.40 did not answer: the system's route to 10.77.2.40 leaves "
       "by 10.77.2.2, not by 10.77.1.2 where the device answered\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    lanbed::CommandResult result;
    const double seconds = SecondsOf([&] { result = Web(bed, {"--device", c.device}); });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, c.says);
    EXPECT_EQ(result.out, "");
    EXPECT_LT(seconds, 10);
  }
}

TEST(WebCommand, OpensThePageWithXdgOpenAndSaysWhenItCannot) {
  auto bed = TwoDevices("pw-open");
  const std::string record = bed.folder() + "/opened-args";

  const auto opened =
      Web(bed, {"--device", "10.77.1.10", "--open", "--json"}, StandInOpener(bed, record, 0));
  EXPECT_EQ(opened.exit_code, 0) << opened.err;
  EXPECT_EQ(lanbed::ReadFile(record), "http://10.77.1.10\n") << "one argument: the address";
  // What the opener prints stays off standard output, which holds the result.
  EXPECT_EQ(json::parse(opened.out, nullptr, false),
            (json{{"device", "10.77.1.10"}, {"url", "http://10.77.1.10"}, {"opened", true}}));
  EXPECT_NE(opened.err.find("opened by the stand-in"), std::string::npos) << opened.err;

  const auto failed = Web(bed, {"--device", "10.77.1.10", "--open"}, StandInOpener(bed, record, 4));
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(failed.err.find("quenbyctl: xdg-open could not open http://10.77.1.10: it ended with "
                            "status 4\n"),
            std::string::npos)
      << failed.err;

  // With --json the page's address comes all the same: it answers, only the browser failed.
  const auto failed_json =
      Web(bed, {"--device", "10.77.1.10", "--open", "--json"}, StandInOpener(bed, record, 4));
  EXPECT_EQ(failed_json.exit_code, 1);
  const json failure = json::parse(failed_json.out, nullptr, false);
  EXPECT_EQ(failure["url"], "http://10.77.1.10") << failed_json.out;
  EXPECT_EQ(failure["opened"], false);
  EXPECT_NE(failure["error"].get<std::string>().find("status 4"), std::string::npos);

  const std::string empty = bed.folder() + "/no-opener";
  mkdir(empty.c_str(), 0755);
  const auto missing = Web(bed, {"--device", "10.77.1.10", "--open"}, empty);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err,
            "quenbyctl: xdg-open was not found (Debian package xdg-utils); open "
            "http://10.77.1.10 yourself\n");
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace quenby::test
