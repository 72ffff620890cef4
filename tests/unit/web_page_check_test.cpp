// The web command's wait for the device's HTTP verdict: the window's looks, at the start and
// after each of two steps, with a step that ends as soon as the verdict is in.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cli/web_page_check.h"

namespace quenby {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kStep = 400ms;

TEST(WebPageCheck, AVerdictCountsOnlyWhenItComesWithinTwoSteps) {
  const struct {
    std::chrono::milliseconds answer_after;
    bool answered;
    bool still_answers;
  } cases[] = {
      {0ms, true, true},                             // at once
      {0ms, false, false},                           // refused at once
      {600ms, true, true},                           // between the second and the third look
      {600ms, false, false}, {1200ms, true, false},  // after the last look: gone, as in the window
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer_after.count()) + " ms, " +
                 (c.answered ? "answered" : "refused"));
    std::string asked;
    const bool still = DeviceStillAnswers(
        "10.0.0.5",
        [&, c](const std::string& ip) {
          if (c.answer_after == 0ms) asked = ip;
          std::this_thread::sleep_for(c.answer_after);
          return c.answered;
        },
        kStep);
    EXPECT_EQ(still, c.still_answers);
    if (c.answer_after == 0ms) {
      EXPECT_EQ(asked, "10.0.0.5");
    }
  }
}

// A step ends once the verdict is in, however long the step: the answer is never slept past.
TEST(WebPageCheck, AnAnswerEndsTheWaitAtOnce) {
  for (const bool answered : {true, false}) {
    const auto start = Clock::now();
    EXPECT_EQ(DeviceStillAnswers(
                  "10.0.0.5", [=](const std::string&) { return answered; }, 60s),
              answered);
    EXPECT_LT(Clock::now() - start, 30s);
  }
}

}  // namespace
}  // namespace quenby
