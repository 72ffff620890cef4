// quenbyctl's re-sending, through the operations against the scripted socket layer: how many
// times each operation's request goes out when no answer comes, and what --tries changes.
#include "cli/run/resend_policy.h"

#include <gtest/gtest.h>

#include "protocol/operations.h"
#include "tests/fakes/fake_network.h"

namespace quenby::testing {
namespace {

using namespace std::chrono_literals;

struct Case {
  Operation operation;
  std::int32_t (*run)(ProtocolState&);
  std::size_t sends;  // unanswered, without --tries: after every failed attempt when re-sent
};

// Written out apart from the policy's table: what a user may rely on.
const Case kCases[] = {
    {Operation::Login, Login, 11},
    {Operation::QueryVolumes, QueryVolumes, 21},
    {Operation::QueryWorkgroup, QueryWorkgroup, 11},
    {Operation::QueryCodepage, QueryCodepage, 11},
    {Operation::QuerySharename, QuerySharename, 21},
    {Operation::QueryIdeok, QueryIdeok, 21},
    {Operation::QueryBtFirmware, QueryBtFirmware, 21},
    {Operation::QueryDomain, QueryDomain, 21},
    {Operation::SetStaticAddress, SetStaticAddress, 101},
    {Operation::SetDhcp, SetDhcp, 101},
    {Operation::SetParam5, SetParam5, 11},
    {Operation::SetWorkgroup, SetWorkgroup, 11},
    {Operation::SetCodepage, SetCodepage, 11},
    {Operation::SetAccessMode, SetAccessMode, 11},
    {Operation::SendControl, SendControl, 1},  // acts each time it arrives
    {Operation::NotifyAddOn, NotifyAddOn, 1},  // the same
};

class Unanswered : public ::testing::Test {
 protected:
  // One device, silent; the operations run as quenbyctl runs them, with `tries` from --tries.
  std::size_t SendsOf(const Case& c, std::optional<int> tries) {
    FakeClock clock;
    FakeSockets sockets{clock};
    ProtocolState state;
    sockets.host_addresses = {"10.0.0.9"};
    EXPECT_TRUE(StartNetwork(state.session, sockets, clock));
    DeviceRecord record;
    record.ip = "10.0.0.20";
    record.key = {{0x00, 0x14, 0xfd, 0x01, 0x02, 0x20}, {10, 0, 0, 20}};
    state.devices.Append(record);
    state.context.selected_ip.Set("10.0.0.20");
    state.context.ip.Set("10.0.0.50");
    state.resend = [tries](Operation operation) { return ResendFor(operation, tries); };
    EXPECT_EQ(c.run(state), 0);
    // However often it sent, it ended when sending once would have, less the drain's polls:
    // its sockets made for the run, it reads what they hold without waiting.
    const TransactionProfile& profile = ProfileOf(c.operation);
    EXPECT_EQ(clock.now, UnansweredWorstCase(profile) - profile.drain_polls * kPollWait);
    return sockets.sent.size();
  }
};

TEST_F(Unanswered, EachOperationIsSentAgainOnlyWhenThatIsHarmless) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(ProfileOf(c.operation).name);
    EXPECT_EQ(SendsOf(c, std::nullopt), c.sends);
  }
}

TEST_F(Unanswered, TriesBoundEverySendingBothWays) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(ProfileOf(c.operation).name);
    EXPECT_EQ(SendsOf(c, 1), 1u);  // --tries 1: sent once, as the window does
    EXPECT_EQ(SendsOf(c, 3), 3u);  // asked for: a control word too
    // No more than the wait holds.
    const int attempt_limit = ProfileOf(c.operation).attempt_limit;
    EXPECT_EQ(SendsOf(c, 100), std::min<std::size_t>(100, 1 + attempt_limit));
  }
}

}  // namespace
}  // namespace quenby::testing
