// quenbyctl's process time on emulated LANs of 1, 2 and 8 interfaces with 3 devices on each:
// `discover`, `discover --fast` and one answered query, start to exit; then `discover --fast`
// on LANs that lose and delay answers, and `discover --all` on a crowd; and the listing, a query
// and a login on a PC with one interface beside one with an idle second; devices answering
// 200 to 300 ms late on a cable (the listing, a query by name, a name nobody has); and the
// release build's start: `--version` and one answered query beside /bin/true, against their
// goals. Prints its figures; asserts nothing.
//
//   cli_bench                  builds each LAN, measures inside its PC namespace, removes it
//   cli_bench --start [CTL]    the same for the release build's start-up figures alone, or for
//                              the quenbyctl CTL (another build's, to compare)
//   cli_bench --inside-start IP CTL (run by the above) times /bin/true, --version and a query
//   cli_bench --idle-interface the same for the idle second interface's figures alone
//   cli_bench --late           the same for the late devices on a cable alone
//   cli_bench --inside         (run by the above) times the runs on the network it finds itself in
//   cli_bench --inside-listing (run by the above) times one listing and counts what it lists
//   cli_bench --inside-idle IP (run by the above) times the commands with and without --iface
//   cli_bench --inside-late    (run by the above) times and counts the late devices' runs
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

extern char** environ;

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

// One LAN of devices, seen from a PC with only that interface or with an idle second one: the
// listing, a query and a login, each also with --iface naming the device's interface.
int MeasureIdleInside(const std::string& device) {
  const std::string ctl = lanbed::ProgramFolder() + "/quenbyctl";
  setenv("QUENBY_PASSWORD", "bench", 1);
  constexpr int kRounds = 7;
  const json figures = {
      {"fast", MedianMilliseconds({ctl, "discover", "--fast"}, kRounds)},
      {"fast_iface", MedianMilliseconds({ctl, "discover", "--fast", "--iface", "0"}, kRounds)},
      {"query", MedianMilliseconds({ctl, "codepage", "--device", device}, kRounds)},
      {"query_iface",
       MedianMilliseconds({ctl, "codepage", "--device", device, "--iface", "0"}, kRounds)},
      {"login", MedianMilliseconds({ctl, "login", "--device", device}, kRounds)},
      {"login_iface",
       MedianMilliseconds({ctl, "login", "--device", device, "--iface", "0"}, kRounds)}};
  std::printf("%s\n", figures.dump().c_str());
  return 0;
}

int DriveIdleInterface(const char* self) {
  std::printf(
      "\nthe PC with one LAN of %d devices, and with an idle second interface (a LAN of no\n"
      "device): median ms of 7 runs, without and with --iface 0 (the device's interface)\n",
      kDevicesPerLan);
  std::printf("%-26s %-18s %-18s %s\n", "PC", "discover --fast", "codepage", "login");
  const json devices =
      lanbed::EqualLans("clibench", 1, kDevicesPerLan,
                        {{"codepage", "437"}, {"login", {{"password", "bench"}}}})["devices"];
  for (const int interfaces : {1, 2}) {
    json pc = json::array();
    for (int lan = 0; lan < interfaces; ++lan) pc.push_back(lanbed::PcInterface(lan));
    lanbed::LanBed bed(lanbed::Bed("clibench", 2, pc, devices));
    const auto run = bed.RunInPc({self, "--inside-idle", "10.77.1.10"}, std::chrono::seconds(180));
    const json figures = json::parse(run.out, nullptr, false);
    if (run.exit_code != 0 || figures.is_discarded()) {
      std::fprintf(stderr, "measurement failed: %s%s\n", run.out.c_str(), run.err.c_str());
      return 1;
    }
    const auto pair = [&](const char* plain, const char* with_iface) {
      char text[32];
      std::snprintf(text, sizeof text, "%.0f / %.0f", figures[plain].get<double>(),
                    figures[with_iface].get<double>());
      return std::string(text);
    };
    std::printf("%-26s %-18s %-18s %s\n",
                interfaces == 1 ? "one interface" : "an idle second interface",
                pair("fast", "fast_iface").c_str(), pair("query", "query_iface").c_str(),
                pair("login", "login_iface").c_str());
  }
  return 0;
}

// The median time of `rounds` runs of a listing, and the fewest devices one of them listed.
int MeasureListingInside(const std::vector<std::string>& options) {
  std::vector<std::string> argv{lanbed::ProgramFolder() + "/quenbyctl", "discover", "--json"};
  argv.insert(argv.end(), options.begin(), options.end());
  constexpr int kRounds = 5;
  std::vector<double> times;
  std::size_t fewest = SIZE_MAX;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    const auto result = lanbed::Run(argv, std::chrono::seconds(30));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    const json listed = json::parse(result.out, nullptr, false);
    fewest = std::min(fewest, listed.is_array() ? listed.size() : 0);
  }
  std::sort(times.begin(), times.end());
  std::printf("%s\n", json{{"ms", times[kRounds / 2]}, {"fewest", fewest}}.dump().c_str());
  return 0;
}

// Listings on faulty and crowded LANs of one interface.
int DriveListings(const char* self) {
  struct Row {
    const char* name;
    json devices;
    const char* option;
    bool wireless = false;  // the PC's card is a Wi-Fi one
  };
  const json lossy = {{"drop_replies", 3}};
  const Row rows[] = {
      {"wired, each device losing its first 3 answers",
       lanbed::EqualLans("clibench", 1, kDevicesPerLan, lossy)["devices"], "--fast"},
      {"Wi-Fi: answers 50, 175 and 300 ms late, the first lost",
       {lanbed::Device(0, 10, "w1", {{"reply_delay_ms", 50}, {"drop_replies", 1}}),
        lanbed::Device(0, 11, "w2", {{"reply_delay_ms", 175}, {"drop_replies", 1}}),
        lanbed::Device(0, 12, "w3", {{"reply_delay_ms", 300}, {"drop_replies", 1}})},
       "--fast",
       true},
      {"a crowd of 301 devices in one process",
       {lanbed::Device(0, 10, "Crowd", {{"hostile", {{"crowd", 300}}}})},
       "--all"},
  };
  std::printf("\n%-56s %-8s %-14s %s\n", "one LAN", "option", "listed (of)", "median ms");
  for (const Row& row : rows) {
    json card = lanbed::PcInterface(0);
    if (row.wireless) card["wireless"] = true;
    lanbed::LanBed bed(lanbed::Bed("clibench", 1, {card}, row.devices));
    const auto run = bed.RunInPc({self, "--inside-listing", row.option}, std::chrono::seconds(120));
    const json figures = json::parse(run.out, nullptr, false);
    if (run.exit_code != 0 || figures.is_discarded()) {
      std::fprintf(stderr, "measurement failed: %s%s\n", run.out.c_str(), run.err.c_str());
      return 1;
    }
    const std::size_t of = row.option == std::string("--all") ? 301 : row.devices.size();
    std::printf(
        "%-56s %-8s %-14s %.0f\n", row.name, row.option,
        (std::to_string(figures["fewest"].get<std::size_t>()) + " (" + std::to_string(of) + ")")
            .c_str(),
        figures["ms"].get<double>());
  }
  return 0;
}

// Runs argv `rounds` times: the median ms and how many runs `succeeded` says succeeded.
json CountedRuns(const std::vector<std::string>& argv, int rounds,
                 const std::function<bool(const lanbed::CommandResult&)>& succeeded) {
  std::vector<double> times;
  int good = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    const auto result = lanbed::Run(argv, std::chrono::seconds(30));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    good += succeeded(result) ? 1 : 0;
  }
  std::sort(times.begin(), times.end());
  return {{"ms", times[times.size() / 2]}, {"good", good}, {"runs", rounds}};
}

// Three devices answering 200, 250 and 300 ms late on a cable beside an idle second one: the
// listing, a query by name, and a name that no device has.
int MeasureLateInside() {
  const std::string ctl = lanbed::ProgramFolder() + "/quenbyctl";
  constexpr int kRounds = 10;
  const json figures = {
      {"fast", CountedRuns({ctl, "discover", "--fast", "--json"}, kRounds,
                           [](const lanbed::CommandResult& result) {
                             const json listed = json::parse(result.out, nullptr, false);
                             return listed.is_array() && listed.size() == 3;
                           })},
      {"by_name", CountedRuns({ctl, "codepage", "--device", "LATE-2"}, kRounds,
                              [](const lanbed::CommandResult& result) {
                                return result.exit_code == 0 && result.out == "codepage=437\n";
                              })},
      {"missing",
       CountedRuns({ctl, "codepage", "--device", "NOBODY"}, 3,
                   [](const lanbed::CommandResult& result) { return result.exit_code == 3; })}};
  std::printf("%s\n", figures.dump().c_str());
  return 0;
}

int DriveLate(const char* self) {
  std::printf(
      "\nthree devices answering 200, 250 and 300 ms late on a cable, beside an idle second\n"
      "cable: runs that succeeded, and median ms\n");
  lanbed::LanBed bed(
      lanbed::Bed("clibench", 2, {lanbed::PcInterface(0), lanbed::PcInterface(1)},
                  {lanbed::Device(0, 10, "LATE-1", {{"reply_delay_ms", 200}}),
                   lanbed::Device(0, 11, "LATE-2", {{"reply_delay_ms", 250}, {"codepage", "437"}}),
                   lanbed::Device(0, 12, "LATE-3", {{"reply_delay_ms", 300}})}));
  const auto run = bed.RunInPc({self, "--inside-late"}, std::chrono::seconds(180));
  const json figures = json::parse(run.out, nullptr, false);
  if (run.exit_code != 0 || figures.is_discarded()) {
    std::fprintf(stderr, "measurement failed: %s%s\n", run.out.c_str(), run.err.c_str());
    return 1;
  }
  const auto row = [&](const char* what, const char* key) {
    const json& cell = figures[key];
    std::printf("%-44s %2d of %-2d %6.0f ms\n", what, cell["good"].get<int>(),
                cell["runs"].get<int>(), cell["ms"].get<double>());
  };
  row("discover --fast lists all three", "fast");
  row("codepage --device LATE-2 (a name) answered", "by_name");
  row("codepage --device NOBODY: no device has it", "missing");
  return 0;
}

// One run of argv, start to exit, its output thrown away: milliseconds, negative when it failed.
// It waits on the process itself, so that a figure of a millisecond or two is not rounded to a
// polling step.
double TimedRun(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  int status = 0;
  if (spawned) waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double MedianOfTimedRuns(const std::vector<std::string>& argv, int rounds) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const double ms = TimedRun(argv);
    if (ms < 0) return -1;
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The release build's quenbyctl, as the Debian package carries it.
std::string ReleaseQuenbyctl() {
  return lanbed::ProgramFolder() + "/../linux-release/quenbyctl";
}

constexpr int kStartRounds = 20;
constexpr double kVersionGoalMs = 3;
constexpr double kQueryGoalMs = 15;

int MeasureStartInside(const std::string& device, const std::string& ctl) {
  const json figures = {
      {"true", MedianOfTimedRuns({"/bin/true"}, kStartRounds)},
      {"version", MedianOfTimedRuns({ctl, "--version"}, kStartRounds)},
      {"query", MedianOfTimedRuns({ctl, "codepage", "--device", device}, kStartRounds)}};
  std::printf("%s\n", figures.dump().c_str());
  return 0;
}

// The release build's start: the version, and a query of the one device on the PC's one wired
// interface, each beside a program that does nothing.
int DriveStart(const char* self, const std::string& ctl) {
  std::printf(
      "\nthe release build's quenbyctl, whole process, median ms of %d runs, on a PC with one\n"
      "wired interface and one device\n",
      kStartRounds);
  lanbed::LanBed bed(lanbed::EqualLans("clibench", 1, 1, {{"codepage", "437"}}));
  const auto run =
      bed.RunInPc({self, "--inside-start", "10.77.1.10", ctl}, std::chrono::seconds(120));
  const json figures = json::parse(run.out, nullptr, false);
  if (run.exit_code != 0 || figures.is_discarded() || figures["query"].get<double>() < 0 ||
      figures["version"].get<double>() < 0) {
    std::fprintf(stderr, "measurement failed: %s%s\n", run.out.c_str(), run.err.c_str());
    return 1;
  }
  const auto row = [&](const char* what, const char* key, double goal) {
    const double ms = figures[key].get<double>();
    std::printf("%-40s %6.2f ms", what, ms);
    if (goal > 0) std::printf("   goal %.0f ms: %s", goal, ms <= goal ? "met" : "NOT met");
    std::printf("\n");
  };
  row("/bin/true", "true", 0);
  row("quenbyctl --version", "version", kVersionGoalMs);
  row("quenbyctl codepage --device 10.77.1.10", "query", kQueryGoalMs);
  return 0;
}

int Drive(const char* self) {
  std::printf(
      "quenbyctl process time, median, %d devices per LAN; the query is a codepage of a\n"
      "device on the last interface (its drain reads what is queued, without waiting)\n",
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
  if (const int failed = DriveStart(self, ReleaseQuenbyctl()); failed != 0) return failed;
  if (const int failed = DriveIdleInterface(self); failed != 0) return failed;
  if (const int failed = DriveLate(self); failed != 0) return failed;
  return DriveListings(self);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--inside") == 0) return MeasureInside(argv[2]);
  if (argc > 2 && std::strcmp(argv[1], "--inside-idle") == 0) return MeasureIdleInside(argv[2]);
  if (argc > 1 && std::strcmp(argv[1], "--idle-interface") == 0) return DriveIdleInterface(argv[0]);
  if (argc > 1 && std::strcmp(argv[1], "--late") == 0) return DriveLate(argv[0]);
  if (argc > 1 && std::strcmp(argv[1], "--start") == 0)
    return DriveStart(argv[0], argc > 2 ? argv[2] : ReleaseQuenbyctl());
  if (argc > 3 && std::strcmp(argv[1], "--inside-start") == 0)
    return MeasureStartInside(argv[2], argv[3]);
  if (argc > 1 && std::strcmp(argv[1], "--inside-late") == 0) return MeasureLateInside();
  if (argc > 1 && std::strcmp(argv[1], "--inside-listing") == 0)
    return MeasureListingInside({argv + 2, argv + argc});
  return Drive(argv[0]);
}
