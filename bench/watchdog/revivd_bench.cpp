// Prints revivd's figures: restart latency (one run's end to the next run's start) for the
// native build and for the device build under qemu, the daemon's resident memory, and the size
// of both builds. The probe stamps both moments itself, on the monotonic clock.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process_watch.h"
#include "start_log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace revivd_test;

// The size of the device program in the payload list that it replaces.
constexpr long kListedSize = 22624;
// What the waiting native daemon may keep resident.
constexpr long kResidentTargetKilobytes = 512;

struct Case {
  const char* label;
  RevivdBuild build;
  int restarts;
};

long ResidentKilobytes(pid_t pid) {
  std::istringstream status(ReadProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
  return sorted[static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

bool Measure(const Case& measured) {
  std::string pattern = (fs::temp_directory_path() / "revivd-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return false;
  const fs::path records = pattern;

  // Every run but the last exits at once; the last stays, so the daemon sits in its wait.
  auto launched = Launch(measured.build, {REVIVD_PROBE},
                         {.environment = ProbeEnvironment(records, measured.restarts + 1)});
  bool measured_all =
      launched && launched->WaitForCommand(30s) &&
      WaitUntil([&] { return ReadStarts(records).size() > static_cast<size_t>(measured.restarts); },
                120s);
  std::vector<pid_t> daemons = ChildrenOf(getpid());
  long resident = daemons.size() == 1 ? ResidentKilobytes(daemons.front()) : -1;
  EndAllChildren();
  std::vector<ProbeStart> starts = ReadStarts(records);
  fs::remove_all(records);
  if (!measured_all) {
    std::printf("%-22s no measurement: the runs did not all start\n", measured.label);
    return false;
  }

  std::vector<double> microseconds;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    if (starts[i].ended_ns) {
      microseconds.push_back(static_cast<double>(starts[i + 1].started_ns - *starts[i].ended_ns) /
                             1000.0);
    }
  }
  std::sort(microseconds.begin(), microseconds.end());
  std::printf(
      "%-22s restart latency over %zu restarts: min %.0f us, median %.0f us, "
      "p90 %.0f us, max %.0f us\n",
      measured.label, microseconds.size(), microseconds.front(), Percentile(microseconds, 0.5),
      Percentile(microseconds, 0.9), microseconds.back());
  std::printf("%-22s resident memory of the waiting daemon: %ld KiB\n", measured.label, resident);
  return true;
}

long FileSize(const char* path) {
  struct stat file {};
  return stat(path, &file) == 0 ? static_cast<long>(file.st_size) : -1;
}

}  // namespace

int main() {
  BecomeSubreaper();
  bool ok = Measure({"native", {REVIVD_NATIVE, {}}, 500});
  std::printf("%-22s (target: under %ld KiB)\n", "", kResidentTargetKilobytes);

  const long native_size = FileSize(REVIVD_NATIVE);
  const long size = FileSize(REVIVD_ARM);
  if (size < 0) {
    std::printf("device build %s missing: build the ARM sub-build first\n", REVIVD_ARM);
    return 1;
  }
  ok = Measure({"arm under qemu", {REVIVD_ARM, {QEMU_ARM, "-cpu", "arm926"}}, 200}) && ok;
  std::printf("%-22s (the qemu process, emulator included)\n", "");
  std::printf("native build size: %ld bytes, static against musl, with symbols\n", native_size);
  std::printf("device build size: %ld bytes stripped, listed %ld bytes (%+ld, %+.0f%%)\n", size,
              kListedSize, size - kListedSize,
              100.0 * static_cast<double>(size - kListedSize) / static_cast<double>(kListedSize));
  return ok ? 0 : 1;
}
