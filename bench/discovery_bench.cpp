// Discovery and transaction timing on emulated LANs. Prints its figures; asserts nothing.
//
//   discovery_bench            builds each LAN, measures inside its PC namespace, removes it
//   discovery_bench --inside   (run by the above) measures on the network it finds itself in
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "protocol/discovery.h"
#include "protocol/transaction.h"
#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace {

using namespace quenby;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int MeasureInside() {
  NetSession session;
  if (!StartNetwork(session, PlatformSockets(), SystemClock())) return 1;
  DeviceTable devices;
  constexpr int kRounds = 3;
  double discovery = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    DiscoverDevices(session, devices, 3, 3);
    discovery += MillisecondsSince(start);
  }
  json result = {{"interfaces", session.iface_count},
                 {"found", devices.count()},
                 {"discovery_ms", discovery / kRounds}};
  if (devices.count() > 0) {
    const std::string ip = devices.records().front().ip;
    const auto& profile = ProfileOf(Operation::Login);  // no drain: the bare round trip
    constexpr int kQueries = 20;
    double total = 0, worst = 0;
    int answered = 0;
    for (int i = 0; i < kQueries; ++i) {
      const auto start = Clock::now();
      const auto reply = RunTransaction(
          session, devices, profile, {ip, {}}, [&](const DeviceKey& key, RequestBuffer& out) {
            return BuildLogin(out, session.client_id, key, "admin", "");
          });
      const double took = MillisecondsSince(start);
      answered += reply.has_value();
      total += took;
      worst = std::max(worst, took);
    }
    result["transaction_ms"] = total / kQueries;
    result["transaction_worst_ms"] = worst;
    result["answered"] = answered;
  }
  StopNetwork(session);
  std::printf("%s\n", result.dump().c_str());
  return 0;
}

int Drive(const char* self) {
  std::printf("%-10s %-8s %-7s %-14s %-16s %-14s %s\n", "interfaces", "devices", "found",
              "discovery ms", "per interface ms", "transaction ms", "worst ms");
  for (int interfaces : {1, 2}) {
    for (int devices : {0, 3, 32}) {
      lanbed::LanBed bed(lanbed::EqualLans("bench", interfaces, devices));
      const auto run = bed.RunInPc({self, "--inside"});
      const json figures = json::parse(run.out, nullptr, false);
      if (run.exit_code != 0 || figures.is_discarded()) {
        std::fprintf(stderr, "measurement failed: %s%s\n", run.out.c_str(), run.err.c_str());
        return 1;
      }
      const double discovery = figures["discovery_ms"];
      std::printf("%-10d %-8d %-7d %-14.0f %-16.0f ", interfaces, devices * interfaces,
                  figures["found"].get<int>(), discovery, discovery / interfaces);
      if (figures.contains("transaction_ms"))
        std::printf("%-14.2f %.2f\n", figures["transaction_ms"].get<double>(),
                    figures["transaction_worst_ms"].get<double>());
      else
        std::printf("%-14s -\n", "-");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--inside") == 0) return MeasureInside();
  return Drive(argv[0]);
}
