// quenbyctl.exe web under Wine on an emulated LAN: WinINet's check of the device's web page, and
// --open starting the window's browser command. quenbyctl.exe runs from a folder of its own
// beside a recording stand-in named explorer.exe, which the start finds first, so no URL ever
// reaches Wine's explorer; the prefix names no default browser, so the explorer command runs,
// as the window's Configuration button starts it then.
#include <filesystem>
#include <thread>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;

// quenbyctl.exe, copied beside the stand-in explorer.exe into the bed's folder; `web` runs its
// web command with the arguments given, the starts it makes recorded in `log`.
class WineWeb {
 public:
  explicit WineWeb(const lanbed::LanBed& bed) : bed_(bed), log_(bed.folder() + "/launches.log") {
    const std::string built = lanbed::ProgramFolder() + "/../win32/";
    fs::create_directories(app_);
    fs::copy_file(built + "quenbyctl.exe", app_ + "/quenbyctl.exe");
    fs::copy_file(built + "quenby_launch_recorder.exe", app_ + "/explorer.exe");
  }
  lanbed::CommandResult operator()(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"env",
                                  "WINEPREFIX=" + lanbed::ProgramFolder() + "/../wine/prefix",
                                  "WINEDEBUG=-all",
                                  "QUENBY_LAUNCH_LOG=Z:" + log_,
                                  "wine",
                                  app_ + "/quenbyctl.exe",
                                  "web"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return bed_.RunInPc(argv);
  }
  const std::string& log() const { return log_; }

 private:
  const lanbed::LanBed& bed_;
  std::string log_;
  std::string app_ = bed_.folder() + "/app";
};

TEST(WineWebCommand, ChecksThePageAndOpensItAsTheWindowDoes) {
  lanbed::LanBed bed(
      Bed("pw-wine-web", 1, {PcInterface(0)},
          {Device(0, 10, "NAS-WEB"), Device(0, 11, "NAS-NOWEB", {{"web_page", false}})}));
  const WineWeb web(bed);
  const std::string& log = web.log();

  const auto found = web({"--device", "10.77.1.10"});
  EXPECT_EQ(found.exit_code, 0) << found.err;
  EXPECT_EQ(WithoutCarriageReturns(found.out), "http://10.77.1.10\n");
  const auto gone = web({"--device", "10.77.1.11", "--open"});
  EXPECT_EQ(gone.exit_code, 1);
  // WinINet does not tell a refusal from silence.
  EXPECT_EQ(WithoutCarriageReturns(gone.err),
            "quenbyctl: the device did not answer the connection to http://10.77.1.11 (refused, "
            "or no answer within 2 s)\n");

  const auto opened = web({"--device", "10.77.1.10", "--open", "--json"});
  EXPECT_EQ(opened.exit_code, 0) << opened.err;
  EXPECT_EQ(json::parse(opened.out, nullptr, false)["opened"], true) << opened.out;
  // The start does not wait for the program it starts.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(log) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(WithoutCarriageReturns(fs::exists(log) ? lanbed::ReadFile(log) : ""),
            "explorer.exe\texplorer http://10.77.1.10\n")
      << "one start, and none for the device that was gone";
  StopWine(bed);
}

// Twins at one address, one on each of two adapters that share a subnet: WinINet follows the
// system's route, which leaves by the first adapter, so the twin heard on the second is refused
// (the adapters compared, as GetBestInterface names them) and the first one's page is checked.
TEST(WineWebCommand, ARouteThatLeavesByAnotherAdapterIsRefused) {
  json twin = Device(1, 10, "TWIN-B", {{"web_page", false}});
  twin["nasemu"]["ip"] = "10.77.1.10";
  twin["nasemu"]["gateway"] = "10.77.1.1";
  const json second = {{"lan", 1}, {"addresses", {"10.77.1.3/24"}}};
  lanbed::LanBed bed(
      Bed("pw-wine-twins", 2, {PcInterface(0), second}, {Device(0, 10, "TWIN-A"), twin}));
  const WineWeb web(bed);
  const auto refused = web({"--device", "10.77.1.10", "--iface", "10.77.1.3"});
  EXPECT_EQ(refused.exit_code, 2) << refused.out;
  EXPECT_EQ(WithoutCarriageReturns(refused.err),
            "quenbyctl: the system's route to 10.77.1.10 leaves by 10.77.1.2, not by 10.77.1.3 "
            "where the device answered\n");
  const auto found = web({"--device", "10.77.1.10", "--iface", "10.77.1.2"});
  EXPECT_EQ(found.exit_code, 0) << found.err;
  EXPECT_EQ(WithoutCarriageReturns(found.out), "http://10.77.1.10\n");
  StopWine(bed);
}

}  // namespace
}  // namespace quenby::test
