// How quenbyctl tells silence apart and ends its waits: the line and JSON of a device that did not
// answer, the restart watch's count of silent looks, and the clock that Ctrl-C cuts short.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "cli/cut_short_clock.h"
#include "cli/no_answer.h"
#include "cli/restart_watch.h"
#include "tests/fakes/fake_network.h"

namespace quenby::testing {
namespace {

TEST(NoAnswer, SaysWhatWasAskedAndMarksTheJson) {
  EXPECT_EQ(DidNotAnswer(Operation::QueryIdeok),
            "the device did not answer QueryIdeok (its disk status)");
  EXPECT_EQ(DidNotAnswer(Operation::NotifyAddOn),
            "the device did not answer NotifyAddOn (the add-on installed)");
  const nlohmann::json out = NoAnswerJson("m", "10.77.1.10", Operation::SetCodepage);
  EXPECT_EQ(out, (nlohmann::json{{"error", "m"},
                                 {"device", "10.77.1.10"},
                                 {"no_answer", true},
                                 {"asked", "SetCodepage"}}));
  EXPECT_EQ(LongestWait(Operation::SetCodepage), "1.1 s");
  EXPECT_EQ(LongestWait(Operation::SetStaticAddress), "11.0 s");
  EXPECT_EQ(LongestWait(Operation::QueryIdeok), "2.3 s");
  for (int i = 0; i < 16; ++i) {
    const auto operation = static_cast<Operation>(i);
    EXPECT_FALSE(AskedOf(operation).empty()) << ProfileOf(operation).name;
    EXPECT_EQ(OperationNamed(ProfileOf(operation).name), operation);
  }
  EXPECT_EQ(OperationNamed("Discover"), std::nullopt);
}

TEST(RestartWatch, OnlyTwoSilentLooksInARowThenAnAnswerAreARestart) {
  struct Case {
    const char* what;
    std::vector<bool> looks;  // whether each look heard the device
    bool restarted;
  };
  const Case cases[] = {
      {"always answering", {true, true, true}, false},
      {"one look missed it: a lost answer, not a restart", {true, false, true, true}, false},
      {"missed twice, but not in a row", {false, true, false, true}, false},
      {"silent twice in a row, then back", {true, false, false, true}, true},
      {"silent from the first look", {false, false, false, true}, true},
      {"silent and never back", {false, false, false}, false},
      {"a restart stays seen after a later miss", {false, false, true, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartWatch watch;
    for (const bool answers : c.looks) watch.CountLook(answers);
    EXPECT_EQ(watch.RestartSeen(), c.restarted);
  }
}

TEST(CutShortClock, ACutEndsThePausesAndWaitsInProgress) {
  FakeClock fake;
  std::atomic<bool> cut{false};
  CutShortClock clock(fake, cut);
  clock.Pause(std::chrono::milliseconds(100));
  EXPECT_EQ(fake.now, std::chrono::milliseconds(100));
  const std::chrono::milliseconds started = clock.Now();
  const std::chrono::milliseconds ceiling =
      started + TransactionCeiling(ProfileOf(Operation::SetStaticAddress));
  EXPECT_LT(clock.Now(), ceiling);
  cut.store(true);
  // The wait in progress finds its time over; a pause returns at once.
  EXPECT_GE(clock.Now(), ceiling);
  clock.Pause(std::chrono::milliseconds(100));
  EXPECT_EQ(fake.now, std::chrono::milliseconds(100));
  // A wait begun after the cut (the failure ending's "stop") has its whole time.
  const std::chrono::milliseconds after = clock.Now();
  fake.now += std::chrono::milliseconds(500);
  EXPECT_EQ(clock.Now() - after, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace quenby::testing
