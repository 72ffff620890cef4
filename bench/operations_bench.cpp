// Device operation timing on an emulated LAN: how long each operation takes when the device
// answers at once, and the worst cases when it does not answer. Prints its figures; asserts
// nothing.
//
//   operations_bench            builds the LAN, measures inside its PC namespace, removes it
//   operations_bench --inside   (run by the above) measures on the network it finds itself in
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "protocol/discovery.h"
#include "protocol/operations.h"
#include "protocol/transaction.h"
#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace {

using namespace quenby;
using Clock = std::chrono::steady_clock;

constexpr const char* kAnswering = "10.77.1.10";
constexpr const char* kSilent = "10.77.1.11";
// Answers Sets to the request's source port, where only SetParam5 waits. Answers of the
// others' kind would pile up unread in the receive socket and cost later Sets attempts.
constexpr const char* kToSourcePort = "10.77.1.12";
constexpr int kRounds = 20;

double MillisecondsOf(ProtocolState& state, std::int32_t (*operation)(ProtocolState&),
                      std::int32_t& result) {
  const auto start = Clock::now();
  result = operation(state);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Row {
  const char* name;
  std::int32_t (*run)(ProtocolState&);
  const char* device = kAnswering;
};

void MeasureAnswered(ProtocolState& state) {
  RequestContext& context = state.context;
  context.user.Set("admin");
  context.netmask.Set("255.255.255.0");
  for (BoundedText* field : {&context.codepage, &context.access_mode, &context.control,
                             &context.addon, &context.workgroup, &context.param5})
    field->Set("x");
  const Row rows[] = {
      {"Login", Login},
      {"QueryVolumes", QueryVolumes},
      {"QueryWorkgroup", QueryWorkgroup},
      {"QueryCodepage", QueryCodepage},
      {"QueryIdeok", QueryIdeok},
      {"QuerySharename", QuerySharename},
      {"QueryBtFirmware", QueryBtFirmware},
      {"QueryDomain", QueryDomain},
      {"SetParam5", SetParam5, kToSourcePort},
      {"SetWorkgroup", SetWorkgroup},
      {"SetCodepage", SetCodepage},
      {"SetAccessMode", SetAccessMode},
      {"SendControl", SendControl},
      {"NotifyAddOn", NotifyAddOn},
      {"SetStaticAddress", SetStaticAddress},
      {"SetDhcp", SetDhcp},
  };
  std::printf("%-18s %-10s %-10s %s\n", "answered", "mean ms", "worst ms", "answered");
  for (const Row& row : rows) {
    double total = 0, worst = 0;
    int answered = 0;
    context.selected_ip.Set(row.device);  // where the moves of the row before left it
    for (int i = 0; i < kRounds; ++i) {
      // The static address moves the device back and forth; DHCP moves it along its pool
      // and back to where it started.
      if (row.run == SetStaticAddress)
        context.ip.Set(context.selected_ip.view() == kAnswering ? "10.77.1.50" : kAnswering);
      std::int32_t result = 0;
      const double took = MillisecondsOf(state, row.run, result);
      answered += result != 0;
      total += took;
      worst = std::max(worst, took);
    }
    std::printf("%-18s %-10.2f %-10.2f %d/%d\n", row.name, total / kRounds, worst, answered,
                kRounds);
  }
}

// The wait without an answer: every drain poll and counted poll runs out its 10 ms, and
// every failed attempt but the last is followed by a pause.
double BudgetSeconds(Operation operation) {
  const TransactionProfile& profile = ProfileOf(operation);
  const auto polls = profile.drain_polls + profile.attempt_limit + 1;
  return static_cast<double>(polls * kPollWait.count() +
                             profile.attempt_limit * kAttemptPause.count()) /
         1000;
}

void MeasureUnanswered(ProtocolState& state) {
  state.context.selected_ip.Set(kSilent);
  state.context.ip.Set("10.77.1.51");
  const struct {
    Row row;
    Operation operation;
  } rows[] = {{{"Login", Login}, Operation::Login},
              {{"QueryVolumes", QueryVolumes}, Operation::QueryVolumes},
              {{"SetStaticAddress", SetStaticAddress}, Operation::SetStaticAddress}};
  std::printf("\n%-18s %-10s %s\n", "unanswered", "measured s", "polls and pauses s");
  for (const auto& [row, operation] : rows) {
    std::int32_t result = 0;
    const double took = MillisecondsOf(state, row.run, result) / 1000;
    std::printf("%-18s %-10.3f %.3f%s\n", row.name, took, BudgetSeconds(operation),
                result != 0 ? "  (answered!)" : "");
  }
}

int MeasureInside() {
  ProtocolState state;
  if (!StartNetwork(state.session, PlatformSockets(), SystemClock())) return 1;
  DiscoverDevices(state.session, state.devices, 3, 3);
  if (state.devices.count() != 3) {
    std::fprintf(stderr, "the bench devices did not answer discovery\n");
    return 1;
  }
  MeasureAnswered(state);
  MeasureUnanswered(state);
  StopNetwork(state.session);
  return 0;
}

int Drive(const char* self) {
  nlohmann::json pool = nlohmann::json::array();
  for (int host = 100; host < 100 + kRounds; ++host)
    pool.push_back("10.77.1." + std::to_string(host));
  const nlohmann::json answers = {{"volumes", "HDD_1:USB_A"}, {"workgroup", "WORKGROUP"},
                                  {"codepage", "437"},        {"ideok", "1"},
                                  {"sharename", "HDD_1"},     {"bt_firmware", "2"},
                                  {"domain", "OFFICE"},       {"dhcp_pool", pool}};
  const nlohmann::json silent = {{"login", {{"reply", "never"}}},
                                 {"volumes", {{"value", "HDD_1"}, {"reply", "never"}}},
                                 {"static_move", "old"}};
  lanbed::LanBed bed(lanbed::Bed(
      "opsbench", 1, {lanbed::PcInterface(0)},
      {lanbed::Device(0, 10, "answering", answers), lanbed::Device(0, 11, "silent", silent),
       lanbed::Device(0, 12, "to-source-port", {{"set_reply_to", "source"}})}));
  const auto run = bed.RunInPc({self, "--inside"}, std::chrono::minutes(5));
  std::fputs(run.out.c_str(), stdout);
  if (run.exit_code != 0) {
    std::fprintf(stderr, "measurement failed: %s\n", run.err.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--inside") == 0) return MeasureInside();
  return Drive(argv[0]);
}
