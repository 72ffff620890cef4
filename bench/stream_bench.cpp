// Discovery, an answered query and resident memory behind streams of stray datagrams. Prints
// its figures; asserts nothing.
//
//   stream_bench [--seconds N]   N: how long each stream runs before memory is read (60)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

double SecondsOf(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Quenbyctl() {
  return lanbed::ProgramFolder() + "/quenbyctl";
}

// The kB of a /proc status line ("VmRSS:", "VmHWM:") of a process in the bed.
long StatusKb(const std::string& status, const std::string& field) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return -1;
}

// nasemu's resident memory, in kB: the one process of the device's namespace.
long NasemuRss(const lanbed::LanBed& bed, std::size_t device) {
  const auto pids = lanbed::Run({"ip", "netns", "pids", bed.device_namespace(device)});
  std::istringstream list(pids.out);
  long most = -1;
  for (std::string pid; list >> pid;) {
    std::ifstream file("/proc/" + pid + "/status");
    std::stringstream status;
    status << file.rdbuf();
    most = std::max(most, StatusKb(status.str(), "VmRSS:"));
  }
  return most;
}

// quenbyctl's peak resident memory, in kB, read half-way through a discovery.
long QuenbyctlRss(const lanbed::LanBed& bed) {
  const auto run = bed.RunInPc({"sh", "-c",
                                "\"$0\" discover >/dev/null & sleep 0.5; "
                                "grep VmHWM /proc/$!/status; wait",
                                Quenbyctl()});
  return StatusKb(run.out, "VmHWM:");
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0) seconds = std::atoi(argv[2]);
  if (seconds < 1) {
    std::fprintf(stderr, "usage: stream_bench [--seconds N]\n");
    return 2;
  }
  // The sanitizers' quarantine keeps freed blocks up to 256 MB: without it the figures are the
  // programs' own memory.
  setenv("ASAN_OPTIONS", "quarantine_size_mb=0", 1);
  std::printf("%-8s  %-12s  %-6s  %-15s  %-22s  %-22s\n", "rate/s", "discovery s", "found",
              "volumes ok, s", "quenbyctl kB start/end", "nasemu kB start/end");
  for (const int rate : {1000, 10000, 50000}) {
    const json streamer = {
        {"web_page", false},
        {"hostile",
         {{"stream", {{"rate", rate}, {"seconds", seconds + 30}, {"kinds", {"other"}}}}}}};
    const json answering = {{"web_page", false}, {"volumes", "HDD_1"}};
    lanbed::LanBed bed(lanbed::Bed(lanbed::UniqueName("streambench"), 1, {lanbed::PcInterface(0)},
                                   {lanbed::Device(0, 10, "Answering", answering),
                                    lanbed::Device(0, 11, "Streamer", streamer)}));
    const auto started = Clock::now();
    const long nasemu_start = NasemuRss(bed, 1);
    const long ctl_start = QuenbyctlRss(bed);

    lanbed::CommandResult listed;
    const double discovery = SecondsOf([&] {
      listed = bed.RunInPc({Quenbyctl(), "discover", "--json"});
    });
    const auto found = json::parse(listed.out, nullptr, false);
    // The volumes command discovers first, then queries: its whole time, three times.
    constexpr int kQueries = 3;
    int answered = 0;
    double query = 0;
    for (int i = 0; i < kQueries; ++i)
      query += SecondsOf([&] {
        answered += bed.RunInPc({Quenbyctl(), "volumes", "--device", "10.77.1.10"}).exit_code == 0;
      });

    std::this_thread::sleep_until(started + std::chrono::seconds(seconds));
    const long ctl_end = QuenbyctlRss(bed);
    const long nasemu_end = NasemuRss(bed, 1);
    char answer[32];
    std::snprintf(answer, sizeof answer, "%d/%d, %.2f", answered, kQueries, query / kQueries);
    std::printf("%-8d  %-12.2f  %-6zu  %-15s  %10ld/%-11ld  %10ld/%-11ld\n", rate, discovery,
                found.is_array() ? found.size() : 0, answer, ctl_start, ctl_end, nasemu_start,
                nasemu_end);
    std::fflush(stdout);
  }
  return 0;
}
