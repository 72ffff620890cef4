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

TEST(WineWebCommand, ChecksThePageAndOpensItAsTheWindowDoes) {
  lanbed::LanBed bed(
      Bed("pw-wine-web", 1, {PcInterface(0)},
          {Device(0, 10, "NAS-WEB"), Device(0, 11, "NAS-NOWEB", {{"web_page", false}})}));
  const std::string built = lanbed::ProgramFolder() + "/../win32/";
  const std::string app = bed.folder() + "/app";
  fs::create_directories(app);
  fs::copy_file(built + "quenbyctl.exe", app + "/quenbyctl.exe");
  fs::copy_file(built + "quenby_launch_recorder.exe", app + "/explorer.exe");
  const std::string log = bed.folder() + "/launches.log";
  const auto web = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"env",
                                  "WINEPREFIX=" + lanbed::ProgramFolder() + "/../wine/prefix",
                                  "WINEDEBUG=-all",
                                  "QUENBY_LAUNCH_LOG=Z:" + log,
                                  "wine",
                                  app + "/quenbyctl.exe",
                                  "web"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return bed.RunInPc(argv);
  };

  const auto found = web({"--device", "10.77.1.10"});
  EXPECT_EQ(found.exit_code, 0) << found.err;
  EXPECT_EQ(WithoutCarriageReturns(found.out), "http://10.77.1.10\n");
  const auto gone = web({"--device", "10.77.1.11", "--open"});
  EXPECT_EQ(gone.exit_code, 1);
  EXPECT_EQ(WithoutCarriageReturns(gone.err), "quenbyctl: Device is no longer available.\n");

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

}  // namespace
}  // namespace quenby::test
