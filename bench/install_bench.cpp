// A language pack install's writes over SMB against Debian's smbclient copying the same files:
// the largest row of the catalogue on layout HDD_1 onto an emulated device whose share a real
// smbd serves, each a fresh process that connects, logs in as a guest and writes every file, the
// median of several runs; then the whole quenbyctl install-language --no-wait onto a device of
// code page 437, as devices leave the factory (set back to 437 before each run, untimed). Prints
// its figures; asserts nothing.
//
// Both quenbyctl and the writer alone (install_bench_writer) are the release build's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "install/carried_payloads.h"
#include "install/install_worker.h"
#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace {

using namespace quenby;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 9;
constexpr const char* kAddress = "10.77.1.10";

std::vector<InstallFile> RowFiles(int row) {
  return InstallFiles(AddOn::LanguagePack, row, VolumeLayout::Hdd1, kAddress,
                      VolumePath(VolumeLayout::Hdd1, "HDD_1", false));
}

std::uint64_t RowBytes(int row) {
  std::uint64_t bytes = 0;
  for (const InstallFile& file : RowFiles(row))
    if (const auto payload = CarriedPayload(file.payload_type, file.id)) bytes += payload->size();
  return bytes;
}

// The median of kRounds runs of argv in the bed's PC, in milliseconds, each after `before`
// (untimed); negative on a failure.
double MedianMilliseconds(const lanbed::LanBed& bed, const std::vector<std::string>& argv,
                          const std::vector<std::string>& before = {}) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    if (!before.empty() && lanbed::Run(bed.PcCommand(before)).exit_code != 0) {
      std::fprintf(stderr, "%s failed\n", before[0].c_str());
      return -1;
    }
    const auto start = Clock::now();
    const auto result = lanbed::Run(bed.PcCommand(argv), std::chrono::seconds(60));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (result.exit_code != 0) {
      std::fprintf(stderr, "%s failed: %s%s\n", argv[0].c_str(), result.out.c_str(),
                   result.err.c_str());
      return -1;
    }
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int Measure() {
  int row = 0;
  for (int candidate = 1; candidate < kLanguageRows; ++candidate)
    if (RowBytes(candidate) > RowBytes(row)) row = candidate;
  lanbed::LanBed bed(lanbed::Bed("ca-bench", 1, {lanbed::PcInterface(0)},
                                 {lanbed::Device(0, 10, "NAS-BENCH",
                                                 {{"ideok", "3"},
                                                  {"codepage", "437"},
                                                  {"sharename", "HDD_1"},
                                                  {"volumes", "HDD_1"},
                                                  {"smb", nlohmann::json::object()}})}));

  // smbclient copies the same bytes from local files, in one session.
  const std::string local = bed.folder() + "/payloads";
  std::filesystem::create_directories(local);
  std::string commands = "cd .systemfile/.codepages";
  for (const InstallFile& file : RowFiles(row)) {
    const auto payload = CarriedPayload(file.payload_type, file.id);
    std::ofstream(local + "/" + file.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(payload->data()),
               static_cast<std::streamsize>(payload->size()));
    commands += std::string("; put ") + local + "/" + file.name + " " + file.name;
  }
  // The release build's programs, as the Debian package carries quenbyctl: the native build's
  // run under AddressSanitizer, whose leak check at exit alone takes some 200 ms here.
  const std::string release = lanbed::ProgramFolder() + "/../linux-release";
  const double writer =
      MedianMilliseconds(bed, {release + "/install_bench_writer", kAddress, std::to_string(row)});
  const double smbclient = MedianMilliseconds(
      bed, {"smbclient", std::string("//") + kAddress + "/HDD_1", "-N", "-c", commands});
  const double command =
      MedianMilliseconds(bed,
                         {release + "/quenbyctl", "install-language", "--device", kAddress,
                          "--language", std::to_string(row), "--no-wait"},
                         {release + "/quenbyctl", "set-codepage", "--device", kAddress, "437"});
  std::printf("language pack \"%s\" on HDD_1: %zu files, %llu bytes; median of %d runs\n",
              PayloadCatalogue()[static_cast<std::size_t>(row)].text, RowFiles(row).size(),
              static_cast<unsigned long long>(RowBytes(row)), kRounds);
  std::printf("  quenbyctl's writer (libsmbclient): %.1f ms\n", writer);
  std::printf("  smbclient put, one session:        %.1f ms\n", smbclient);
  std::printf("  ratio: %.2f (goal at most 1.2)\n", writer / smbclient);
  std::printf(
      "  whole install-language --no-wait onto code page 437: %.1f ms (discovery, pre-check, "
      "worker)\n",
      command);
  return writer < 0 || smbclient < 0 || command < 0 ? 1 : 0;
}

}  // namespace

int main() {
  return Measure();
}
