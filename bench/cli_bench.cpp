// quenbyctl's process time on emulated LANs of 1, 2 and 8 interfaces with 3 devices on each:
// `discover`, `discover --fast` and one answered query, start to exit. Prints its figures;
// asserts nothing.
//
//   cli_bench            builds each LAN, measures inside its PC namespace, removes it
//   cli_bench --inside   (run by the above) times the runs on the network it finds itself in
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kDevicesPerLan = 3;

// The median of `rounds` runs of argv, in milliseconds; negative when a run failed.
double MedianMilliseconds(const std::vector<std::string>& argv, int rounds) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    const auto result = lanbed::Run(argv, std::chrono::seconds(30));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (result.exit_code != 0) {
      std::fprintf(stderr, "%s failed: %s\n", argv[1].c_str(), result.err.c_str());
      return -1;
    }
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int MeasureInside(const std::string& device) {
  const std::string ctl = lanbed::ProgramFolder() + "/quenbyctl";
  const json figures = {{"discover", MedianMilliseconds({ctl, "discover"}, 3)},
                        {"fast", MedianMilliseconds({ctl, "discover", "--fast"}, 5)},
                        {"query", MedianMilliseconds({ctl, "codepage", "--device", device}, 5)}};
  std::printf("%s\n", figures.dump().c_str());
  return 0;
}

int Drive(const char* self) {
  std::printf(
      "quenbyctl process time, median, %d devices per LAN; the query is a codepage of a\n"
      "device on the last interface (its 11-poll drain, about 110 ms, included)\n",
      kDevicesPerLan);
  std::printf("%-11s %-14s %-21s %s\n", "interfaces", "discover ms", "discover --fast ms",
              "answered query ms");
  for (int interfaces : {1, 2, 8}) {
    lanbed::LanBed bed(
        lanbed::EqualLans("clibench", interfaces, kDevicesPerLan, {{"codepage", "437"}}));
    const std::string device = "10.77." + std::to_string(interfaces) + ".10";
    const auto run = bed.RunInPc({self, "--inside", device}, std::chrono::seconds(120));
    const json figures = json::parse(run.out, nullptr, false);
    if (run.exit_code != 0 || figures.is_discarded()) {
      std::fprintf(stderr, "measurement failed: %s%s\n", run.out.c_str(), run.err.c_str());
      return 1;
    }
    std::printf("%-11d %-14.0f %-21.0f %.0f\n", interfaces, figures["discover"].get<double>(),
                figures["fast"].get<double>(), figures["query"].get<double>());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--inside") == 0) return MeasureInside(argv[2]);
  return Drive(argv[0]);
}
