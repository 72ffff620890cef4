// quenbyctl on lossy and late LANs: for a clean LAN, 10 % and 30 % loss each way, a Wi-Fi
// profile (10 % loss, answers 50 to 300 ms late) on a Wi-Fi card and on a cable, and devices
// 200 to 300 ms late on a cable (10 % loss), the share of runs in which `discover --fast`
// lists all three devices and in which `codepage`, `login` and `set-static` succeed, with their
// median and worst times. Loss is made with nftables in the PC's namespace. Prints its figures;
// asserts nothing.
//
//   loss_bench [--runs N] [--network NAME]  N runs of each command per profile (40), or of the
//                                         one network named; builds one LAN per profile,
//                                         measures inside its PC namespace, removes it
//   loss_bench --inside LOSS RUNS IDS     (run by the above) on the network it finds itself in
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kDevices = 3;
constexpr const char* kPassword = "bench";
constexpr const char* kLossTable = "quenby_loss";

struct NetworkProfile {
  const char* name;
  int loss_percent;
  int first_delay_ms, delay_step_ms;  // the devices answer this late, each a step later
  bool wireless;                      // the PC's card is a Wi-Fi one, as the system says it
};

constexpr NetworkProfile kProfiles[] = {
    {"clean", 0, 0, 0, false},
    {"10 % loss", 10, 0, 0, false},
    {"30 % loss", 30, 0, 0, false},
    {"Wi-Fi", 10, 50, 125, true},
    // The same late answers on a cable: devices behind a Wi-Fi bridge or a powerline adapter.
    {"Wi-Fi, cable", 10, 50, 125, false},
    {"late, cable", 10, 200, 50, false},
};

// "10.77.1.11 did not answer" as "A did not answer", so that alike failures count together.
std::string WithoutAddresses(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    if (line.compare(i, 6, "10.77.") == 0) {
      out += "A";
      i += 6;
      while (i < line.size() &&
             (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '.'))
        ++i;
    } else {
      out += line[i++];
    }
  }
  return out;
}

// Every run of one command: whether it succeeded, how long it took, and how many ended
// because the device's own discovery did not find it (status 3).
struct Runs {
  std::vector<double> milliseconds;
  int succeeded = 0;
  int undiscovered = 0;
  std::map<std::string, int> failures;  // what a failed run said, its addresses left out

  void Add(bool success, Clock::time_point start, const lanbed::CommandResult& result) {
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    succeeded += success ? 1 : 0;
    undiscovered += result.exit_code == 3 ? 1 : 0;
    // A move's first line says what was sent; the failure is the line after it.
    std::string err = result.err;
    if (err.rfind("quenbyctl: sending ", 0) == 0) err.erase(0, err.find('\n') + 1);
    if (!success) ++failures[WithoutAddresses(err.substr(0, err.find('\n')))];
  }
  json Figures() const {
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    return {{"runs", sorted.size()},
            {"succeeded", succeeded},
            {"undiscovered", undiscovered},
            {"median", sorted.empty() ? 0.0 : sorted[sorted.size() / 2]},
            {"worst", sorted.empty() ? 0.0 : sorted.back()},
            {"failures", failures}};
  }
};

// quenbyctl ARGS, bounded in time.
lanbed::CommandResult Ctl(const std::vector<std::string>& argv) {
  return lanbed::Run(argv, std::chrono::seconds(60));
}

lanbed::CommandResult Nft(const std::string& command) {
  return lanbed::Run({"nft", command});
}

// Drops `percent` of the protocol's datagrams each way: the requests going out, the devices'
// answers (all sent from the device port) coming in.
bool StartLoss(int percent) {
  if (percent == 0) return true;
  const std::string drop = " numgen random mod 100 < " + std::to_string(percent) + " drop";
  const std::string table = std::string("inet ") + kLossTable;
  for (const std::string& command :
       {"add table " + table,
        "add chain " + table + " input { type filter hook input priority 0; }",
        "add chain " + table + " output { type filter hook output priority 0; }",
        "add rule " + table + " input udp sport 13579" + drop,
        "add rule " + table + " output udp dport 13579" + drop}) {
    const auto result = Nft(command);
    if (result.exit_code != 0) {
      std::fprintf(stderr, "nft %s: %s\n", command.c_str(), result.err.c_str());
      return false;
    }
  }
  return true;
}

void StopLoss(int percent) {
  if (percent > 0) Nft(std::string("delete table inet ") + kLossTable);
}

// Where the device of that id is now, by a full discovery (which waits for the late ones) on
// the clean network; empty if not found.
std::string AddressOf(const std::string& ctl, const std::string& device_id, int loss_percent) {
  StopLoss(loss_percent);
  std::string found;
  for (int round = 0; round < 3 && found.empty(); ++round) {
    const auto listed = lanbed::Run({ctl, "discover", "--json"});
    const json rows = json::parse(listed.out, nullptr, false);
    if (!rows.is_array()) continue;
    for (const json& row : rows)
      if (row.value("device_id", "") == device_id) found = row.value("ip", "");
  }
  StartLoss(loss_percent);
  return found;
}

int MeasureInside(int loss_percent, int runs, const std::vector<std::string>& ids) {
  const std::string ctl = lanbed::ProgramFolder() + "/quenbyctl";
  setenv("QUENBY_PASSWORD", kPassword, 1);
  if (!StartLoss(loss_percent)) return 1;
  std::vector<std::string> addresses;
  for (int n = 0; n < kDevices; ++n) addresses.push_back("10.77.1." + std::to_string(10 + n));
  Runs discover, query, login, move;
  int unseen_moves = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    const auto listed =
        lanbed::Run({ctl, "discover", "--fast", "--json"}, std::chrono::seconds(30));
    const json rows = json::parse(listed.out, nullptr, false);
    discover.Add(listed.exit_code == 0 && rows.is_array() && rows.size() == kDevices, start,
                 listed);

    // Each run addresses the next device, so that every answer delay takes its turn.
    const std::size_t n = static_cast<std::size_t>(run) % kDevices;
    const std::string& device = addresses[n];
    start = Clock::now();
    auto result = Ctl({ctl, "codepage", "--device", device});
    query.Add(result.exit_code == 0, start, result);
    start = Clock::now();
    result = Ctl({ctl, "login", "--device", device});
    login.Add(result.exit_code == 0, start, result);

    // Between .10-.12 and .60-.62 and back; a move counts when it was reported done and the
    // device is found where it was sent.
    const std::string target =
        "10.77.1." + std::to_string((device.ends_with(".6" + std::to_string(n)) ? 10 : 60) + n);
    start = Clock::now();
    result = Ctl({ctl, "set-static", "--device", device, "--ip", target});
    const auto ended = Clock::now();
    const std::string now_at = AddressOf(ctl, ids[n], loss_percent);
    move.Add(result.exit_code == 0 && now_at == target, start, result);
    move.milliseconds.back() = std::chrono::duration<double, std::milli>(ended - start).count();
    // Reported done, yet not there: what a move must never be.
    unseen_moves += result.exit_code == 0 && now_at != target ? 1 : 0;
    if (!now_at.empty()) addresses[n] = now_at;
  }
  StopLoss(loss_percent);
  const json figures = {{"discover", discover.Figures()},
                        {"codepage", query.Figures()},
                        {"login", login.Figures()},
                        {"set-static", move.Figures()},
                        {"unseen_moves", unseen_moves}};
  std::printf("%s\n", figures.dump().c_str());
  return 0;
}

// "share median worst (undiscovered)".
std::string Cell(const json& figures) {
  char text[64];
  std::snprintf(text, sizeof text, "%3.0f %% %6.0f %6.0f (%d)",
                100.0 * figures["succeeded"].get<double>() / figures["runs"].get<double>(),
                figures["median"].get<double>(), figures["worst"].get<double>(),
                figures["undiscovered"].get<int>());
  return text;
}

int Drive(const char* self, int runs, const std::string& only) {
  std::printf(
      "quenbyctl on one LAN of %d devices, %d runs per profile: share of runs that succeeded,\n"
      "median and worst ms, and (in brackets) the runs that ended because the command's own\n"
      "discovery did not find the device. discover --fast succeeds when it lists all %d\n"
      "devices; a move when it was reported done and the device is at its new address.\n",
      kDevices, runs, kDevices);
  std::printf("%-12s %-27s %-27s %-27s %s\n", "network", "discover --fast", "codepage", "login",
              "set-static");
  const auto started = Clock::now();
  for (const NetworkProfile& profile : kProfiles) {
    if (!only.empty() && only != profile.name) continue;
    json bed = lanbed::EqualLans("lossbench", 1, kDevices,
                                 {{"codepage", "437"}, {"login", {{"password", kPassword}}}});
    if (profile.wireless) bed["pc"]["interfaces"][0]["wireless"] = true;
    std::vector<std::string> ids;
    for (std::size_t n = 0; n < bed["devices"].size(); ++n) {
      json& config = bed["devices"][n]["nasemu"];
      if (profile.first_delay_ms > 0)
        config["reply_delay_ms"] =
            profile.first_delay_ms + profile.delay_step_ms * static_cast<int>(n);
      ids.push_back(config["device_id"].get<std::string>());
    }
    lanbed::LanBed lan(bed);
    std::vector<std::string> argv = {self, "--inside", std::to_string(profile.loss_percent),
                                     std::to_string(runs)};
    argv.insert(argv.end(), ids.begin(), ids.end());
    // A run of all four commands takes at most about 22 s, its worst cases and checks together.
    const auto run = lan.RunInPc(argv, std::chrono::seconds(30) * runs + std::chrono::seconds(60));
    const json figures = json::parse(run.out, nullptr, false);
    if (run.exit_code != 0 || figures.is_discarded()) {
      std::fprintf(stderr, "measurement failed: %s%s\n", run.out.c_str(), run.err.c_str());
      return 1;
    }
    std::printf("%-12s %-27s %-27s %-27s %s\n", profile.name, Cell(figures["discover"]).c_str(),
                Cell(figures["codepage"]).c_str(), Cell(figures["login"]).c_str(),
                Cell(figures["set-static"]).c_str());
    for (const char* command : {"codepage", "login", "set-static"})
      for (const auto& [said, count] : figures[command]["failures"].items())
        std::printf("             %s failed %d times: %s\n", command, count.get<int>(),
                    said.c_str());
    if (figures["unseen_moves"].get<int>() > 0)
      std::printf("             %d moves reported done but not seen at their new address\n",
                  figures["unseen_moves"].get<int>());
    std::fflush(stdout);
  }
  std::printf("whole run: %.0f s\n", std::chrono::duration<double>(Clock::now() - started).count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 + kDevices && std::strcmp(argv[1], "--inside") == 0)
    return MeasureInside(std::atoi(argv[2]), std::atoi(argv[3]),
                         std::vector<std::string>(argv + 4, argv + argc));
  int runs = 40;
  std::string only;
  bool usage = false;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 < argc && std::strcmp(argv[i], "--runs") == 0)
      runs = std::atoi(argv[i + 1]);
    else if (i + 1 < argc && std::strcmp(argv[i], "--network") == 0)
      only = argv[i + 1];
    else
      usage = true;
  }
  const bool known = only.empty() || std::any_of(std::begin(kProfiles), std::end(kProfiles),
                                                 [&](const NetworkProfile& profile) {
                                                   return only == profile.name;
                                                 });
  if (usage || !known || runs < 1 || runs > 1000) {
    std::fprintf(stderr,
                 "usage: loss_bench [--runs N] [--network NAME]   (N from 1 to 1000, 40 by "
                 "default; NAME one of the table's networks, all by default)\n");
    return 2;
  }
  return Drive(argv[0], runs, only);
}
