// How long quenby.exe takes under Wine from its start to a filled device list, on emulated
// LANs: start-up, the drive letters and the first discovery on every interface. Run as root
// after a full build; prints its figures and asserts nothing. The wineserver is already running
// (as for every program after the first), so this is the program's own cold start.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"
#include "tests/gui/gui_session.h"

namespace {

using lanbed::Device;
using lanbed::PcInterface;
using nlohmann::json;

constexpr int kRounds = 5;

// Milliseconds from the program's start until the driver saw `rows` rows in the device list.
double StartToRows(const lanbed::LanBed& bed, int rows) {
  quenby::test::GuiSession session(bed, "quenby.exe");
  const auto result = session.Drive({"main 60", "rows 1000 " + std::to_string(rows) + " 60"});
  unsigned long long seen_ms = 0;
  const auto at = result.out.find(" at ");
  if (result.exit_code != 0 || at == std::string::npos ||
      std::sscanf(result.out.c_str() + at, " at %llu", &seen_ms) != 1) {
    std::fprintf(stderr, "driver failed: %s%s\n", result.out.c_str(), result.err.c_str());
    return -1;
  }
  const auto started = std::chrono::duration_cast<std::chrono::milliseconds>(
                           session.program_started().time_since_epoch())
                           .count();
  return static_cast<double>(static_cast<long long>(seen_ms) - started);
}

}  // namespace

int main() {
  struct Scenario {
    const char* name;
    int interfaces;
    int devices;
    json bed;
  };
  const std::vector<Scenario> scenarios = {
      {"1 interface, no device", 1, 0,
       lanbed::Bed("bench-window-0", 1, {PcInterface(0)}, json::array())},
      {"1 interface, 3 devices", 1, 3,
       lanbed::Bed("bench-window-1", 1, {PcInterface(0)},
                   {Device(0, 10, "A"), Device(0, 11, "B"), Device(0, 12, "C")})},
      {"2 interfaces, 3 devices", 2, 3,
       lanbed::Bed("bench-window-2", 2, {PcInterface(0), PcInterface(1)},
                   {Device(0, 10, "A"), Device(0, 11, "B"), Device(1, 20, "C")})},
  };
  std::printf("| LAN | start to filled device list, median (min-max) of %d | discovery budget |\n",
              kRounds);
  std::printf("| --- | --- | --- |\n");
  for (const Scenario& scenario : scenarios) {
    lanbed::LanBed bed(scenario.bed);
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round)
      times.push_back(StartToRows(bed, scenario.devices));
    std::sort(times.begin(), times.end());
    std::printf("| %s | %.2f s (%.2f-%.2f) | %.2f-%.2f s |\n", scenario.name,
                times[times.size() / 2] / 1000, times.front() / 1000, times.back() / 1000,
                0.70 * scenario.interfaces, 1.04 * scenario.interfaces);
  }
  return 0;
}
