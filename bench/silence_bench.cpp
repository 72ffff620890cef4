// How long quenbyctl takes to say that a device did not answer, on an emulated LAN: installs onto
// a device that never answers its disk status, a Set and a move that get no answer; each run's
// exit status beside it. Prints its figures; asserts nothing.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

json Ready(json extra = json::object()) {
  json config = {{"ideok", "3"},       {"codepage", "437"},  {"sharename", "HDD_1"},
                 {"bt_firmware", "1"}, {"volumes", "HDD_1"}, {"smb", json::object()}};
  config.update(extra);
  return config;
}

// One timed run inside the PC: seconds to its end, and its status.
void Time(const lanbed::LanBed& bed, const char* what, std::vector<std::string> arguments) {
  std::vector<std::string> argv{"env", "QUENBY_PASSWORD=", lanbed::ProgramFolder() + "/quenbyctl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const auto start = Clock::now();
  const auto result = bed.RunInPc(argv);
  std::printf("| %s | %.2f s | %d |\n", what,
              std::chrono::duration<double>(Clock::now() - start).count(), result.exit_code);
}

}  // namespace

int main() {
  const json never = {{"reply", "never"}};
  lanbed::LanBed bed(lanbed::Bed("silence", 1, {lanbed::PcInterface(0)},
                                 {lanbed::Device(0, 10, "NO-STATUS", Ready({{"ideok", never}})),
                                  lanbed::Device(0, 11, "SILENT-SETS",
                                                 Ready({{"silent_sets", {"control", "codepage"}},
                                                        {"static_move", "silent"}}))}));
  std::printf("| run | to the verdict | status |\n| --- | --- | --- |\n");
  Time(bed, "install-language --no-wait, disk status never answered",
       {"install-language", "--device", "10.77.1.10", "--language", "850", "--no-wait"});
  Time(bed, "install-bittorrent --no-wait, disk status never answered",
       {"install-bittorrent", "--device", "10.77.1.10", "--no-wait"});
  Time(bed, "control stop, unanswered", {"control", "stop", "--device", "10.77.1.11"});
  Time(bed, "set-static, moved without answering",
       {"set-static", "--device", "10.77.1.11", "--ip", "10.77.1.60"});
  return 0;
}
