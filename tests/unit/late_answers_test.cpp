// quenbyctl's operations against a device whose answers take 15 to 200 ms, on the virtual clock:
// a re-send is due after 100 ms, so a late device draws two answers to one request, and each
// operation must still take its own answer, and send again only when no answer is in.
#include <gtest/gtest.h>

#include "cli/run/resend_policy.h"
#include "install/add_on_checks.h"
#include "install/payload_catalogue.h"
#include "tests/unit/emulated_device.h"

namespace quenby::testing {
namespace {

using namespace std::chrono_literals;
using Delays = std::vector<std::chrono::milliseconds>;

constexpr const char* kPassword = "right";

// The device's answers, each of its own text, so that one taken for another shows.
const nlohmann::json kAnswers = {
    {"login", {{"user", "admin"}, {"password", kPassword}, {"result", 1}}},
    {"ideok", "3"},
    {"codepage", "850"},
    {"workgroup", "OFFICE"},
    {"sharename", "HDD_1"},
    {"bt_firmware", "2"},
};

// A device answering as late as `delays` say, its operations run as quenbyctl runs them.
struct LateDevice {
  explicit LateDevice(const Delays& delays) {
    device.reply_delays = delays;
    state.resend = [](Operation operation) { return ResendFor(operation, std::nullopt); };
  }
  std::int32_t LoginWith(const char* password) {
    state.context.user.Set("admin");
    state.context.password.Set(password);
    return Login(state);
  }
  EmulatedDevice device{kAnswers};
  ProtocolState& state = device.state;
};

// Fixed delays across the range, and devices whose answers overtake each other.
const Delays kLateDevices[] = {
    {15ms}, {60ms}, {105ms}, {150ms}, {200ms}, {200ms, 15ms}, {150ms, 40ms, 200ms}};

std::string Named(const Delays& delays) {
  std::string name;
  for (const auto delay : delays) name += std::to_string(delay.count()) + " ms ";
  return name;
}

TEST(LateAnswers, BackToBackQueriesEachGetTheirOwnAnswer) {
  for (const Delays& delays : kLateDevices) {
    SCOPED_TRACE(Named(delays));
    LateDevice device(delays);
    RequestContext& context = device.state.context;
    // Twice over, so that each query follows the others' copies too.
    for (int round = 0; round < 2; ++round) {
      context.ideok.Clear();
      context.codepage.Clear();
      context.workgroup.Clear();
      context.sharename.Clear();
      context.bt_firmware.Clear();
      ASSERT_EQ(QueryIdeok(device.state), 1);
      ASSERT_EQ(QueryCodepage(device.state), 1);
      ASSERT_EQ(QueryWorkgroup(device.state), 1);
      ASSERT_EQ(QuerySharename(device.state), 1);
      ASSERT_EQ(QueryBtFirmware(device.state), 1);
      EXPECT_EQ(context.ideok.view(), "3");
      EXPECT_EQ(context.codepage.view(), "850");
      EXPECT_EQ(context.workgroup.view(), "OFFICE");
      EXPECT_EQ(context.sharename.view(), "HDD_1");
      EXPECT_EQ(context.bt_firmware.view(), "2");
    }
  }
}

TEST(LateAnswers, ARefusedFirstPasswordThenTheRightOneLogsIn) {
  for (const Delays& delays : kLateDevices) {
    SCOPED_TRACE(Named(delays));
    LateDevice device(delays);
    EXPECT_EQ(device.LoginWith("first-try"), 0);
    EXPECT_EQ(device.LoginWith(kPassword), 1);
    // And the other way round: the refusal after an acceptance is the device's own word.
    EXPECT_EQ(device.LoginWith("wrong"), 0);
  }
}

TEST(LateAnswers, TheLanguageCheckReadsTheCodePageNotTheDiskStatus) {
  for (const Delays& delays : kLateDevices) {
    SCOPED_TRACE(Named(delays));
    LateDevice device(delays);
    AddOnTiming timing;
    timing.pause_after_every_query = false;
    const LanguageCheck check = CheckLanguageDevice(device.state, timing, [](unsigned) {});
    EXPECT_EQ(check.status, 3);
    EXPECT_EQ(check.row, LanguageRowOfCodepage("850").value_or(-1));
    EXPECT_EQ(device.state.context.codepage.view(), "850");
  }
}

// The first failed attempt ends 110 ms after the send: an answer in by then is read before any
// second send, one that is not draws it.
TEST(LateAnswers, ARequestIsSentAgainOnlyWhileNoAnswerIsIn) {
  struct Case {
    std::chrono::milliseconds delay;
    std::size_t sends;
  };
  for (const Case c :
       {Case{15ms, 1}, Case{60ms, 1}, Case{109ms, 1}, Case{150ms, 2}, Case{200ms, 2}}) {
    SCOPED_TRACE(c.delay.count());
    LateDevice device({c.delay});
    ASSERT_EQ(QueryCodepage(device.state), 1);
    ASSERT_EQ(device.LoginWith(kPassword), 1);
    std::vector<SubCode> asked(c.sends, SubCode::QueryCodepage);
    asked.insert(asked.end(), c.sends, SubCode::Login);
    EXPECT_EQ(device.device.queries, asked);
  }
}

// A Set whose first send was lost is answered after its re-send. The device answers every Set
// with the same bytes, so the next Set's answer looks like a copy of that one: it is still taken
// at once, as is the query's after it, each request sent once.
TEST(LateAnswers, AfterALostFirstSendTheNextSetAndQueryAreAnsweredAtOnce) {
  LateDevice device({15ms});
  RequestContext& context = device.state.context;
  ASSERT_EQ(QueryCodepage(device.state), 1);  // the run sees the device answer in 15 ms
  device.device.requests_lost = 1;
  context.workgroup.Set("OFFICE");
  ASSERT_EQ(SetWorkgroup(device.state), 1);
  EXPECT_EQ(device.device.requests_sent, 3u);

  const auto answered = device.device.clock.now;
  context.control.Set("reboot");
  ASSERT_EQ(SendControl(device.state), 1);
  ASSERT_EQ(QueryIdeok(device.state), 1);
  EXPECT_EQ(context.ideok.view(), "3");
  EXPECT_EQ(device.device.requests_sent, 5u);
  EXPECT_EQ(device.device.sets, (std::vector<std::string>{"workgroup=OFFICE", "control=reboot"}));
  // Each a 15 ms answer; the copy that the lost send could not draw is looked for 30 ms at most
  // after the re-send. A re-send would cost 110 ms.
  EXPECT_LT(device.device.clock.now - answered, 80ms);
}

}  // namespace
}  // namespace quenby::testing
