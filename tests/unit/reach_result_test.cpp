// The verdict of the reachability check: the window's three looks, and workers that come late.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "host/reach_result.h"

namespace quenby {
namespace {

// A check as the handler and its worker run it, the worker's part done at a chosen look.
struct WaitCase {
  int verdict_before_look;  // 1 to 3; 0: never
  bool answered;
  bool result;
  int sleeps;
};

TEST(ReachVerdict, TheWaitLooksThreeTimesWithTwoSleeps) {
  const WaitCase cases[] = {
      {1, true, true, 0},   {2, true, true, 1},   {3, true, true, 2},   {0, true, false, 2},
      {1, false, false, 0}, {2, false, false, 1}, {3, false, false, 2},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "verdict before look " << c.verdict_before_look
                                    << (c.answered ? ", answered" : ", not answered"));
    ReachResult result;
    result.BeginCheck();
    const auto check = result.JoinCheck([] {});
    ASSERT_TRUE(check);
    int sleeps = 0;
    if (c.verdict_before_look == 1) result.Store(*check, c.answered);
    const bool answered = AwaitReachVerdict(result, [&] {
      ++sleeps;
      if (c.verdict_before_look == sleeps + 1) result.Store(*check, c.answered);
    });
    EXPECT_EQ(answered, c.result);
    EXPECT_EQ(sleeps, c.sleeps);
    EXPECT_EQ(result.value(), 0);  // pending again
    result.Store(*check, true);    // the worker after its wait: not taken
    EXPECT_EQ(result.value(), 0);
  }
}

// A worker on a thread of its own that joins the check waited for and stores its verdict once
// the test lets it.
class Worker {
 public:
  Worker(ReachResult& result, bool answered) {
    thread_ = std::thread([&result, answered, go = go_.get_future(), this]() mutable {
      const auto check = result.JoinCheck([this] { ++address_reads_; });
      joined_.set_value(check.has_value());
      go.wait();
      if (check) result.Store(*check, answered);
      stored_.set_value();
    });
  }
  ~Worker() {
    if (!released_) go_.set_value();
    thread_.join();
  }

  bool Joined() { return joined_.get_future().get(); }
  void StoreNow() {
    released_ = true;
    go_.set_value();
    stored_.get_future().wait();
  }
  int address_reads() const { return address_reads_; }

 private:
  std::promise<void> go_;
  std::promise<bool> joined_;
  std::promise<void> stored_;
  bool released_ = false;
  int address_reads_ = 0;
  std::thread thread_;
};

TEST(ReachVerdict, AWorkerThatOutlivesItsWaitNeverDecidesALaterClick) {
  ReachResult result;
  const auto no_sleep = [] {};

  // The first click's worker hangs in its connection attempt past the wait.
  result.BeginCheck();
  Worker late(result, true);
  ASSERT_TRUE(late.Joined());
  EXPECT_FALSE(AwaitReachVerdict(result, no_sleep));

  // The next click: its own worker says no, then the late one says yes.
  result.BeginCheck();
  Worker current(result, false);
  ASSERT_TRUE(current.Joined());
  late.StoreNow();
  EXPECT_EQ(result.value(), 0);
  current.StoreNow();
  EXPECT_EQ(result.value(), -1);
  EXPECT_FALSE(AwaitReachVerdict(result, no_sleep));
  EXPECT_EQ(late.address_reads(), 1);
  EXPECT_EQ(current.address_reads(), 1);
}

TEST(ReachVerdict, AWorkerThatStartsAfterItsWaitReadsNothing) {
  ReachResult result;
  result.BeginCheck();
  EXPECT_FALSE(AwaitReachVerdict(result, [] {}));
  Worker late(result, true);
  EXPECT_FALSE(late.Joined());
  late.StoreNow();
  EXPECT_EQ(late.address_reads(), 0);
  EXPECT_EQ(result.value(), 0);
}

}  // namespace
}  // namespace quenby
