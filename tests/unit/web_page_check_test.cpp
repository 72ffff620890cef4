// The web command's wait for the device's HTTP verdict: the window's looks, at the start and
// after each of two steps, with a step that ends as soon as the verdict is in.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cli/run/web_page_check.h"

namespace quenby {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kStep = 400ms;

TEST(WebPageCheck, AVerdictCountsOnlyWhenItComesWithinTwoSteps) {
  const struct {
    std::chrono::milliseconds answer_after;
    HttpReach reach;
    HttpReach verdict;
  } cases[] = {
      {0ms, HttpReach::kAnswered, HttpReach::kAnswered},  // at once
      {0ms, HttpReach::kRefused, HttpReach::kRefused},    // refused at once
      {0ms, HttpReach::kUnreachable, HttpReach::kUnreachable},
      {600ms, HttpReach::kAnswered, HttpReach::kAnswered},  // between the second and third look
      {600ms, HttpReach::kRefused, HttpReach::kRefused},
      // After the last look: gone, as in the window, whatever the attempt says later.
      {1200ms, HttpReach::kAnswered, HttpReach::kSilent},
      {1200ms, HttpReach::kRefused, HttpReach::kSilent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer_after.count()) + " ms, reach " +
                 std::to_string(static_cast<int>(c.reach)));
    std::string asked;
    const HttpReach verdict = DeviceReach(
        "10.0.0.5",
        [&, c](const std::string& ip) {
          if (c.answer_after == 0ms) asked = ip;
          std::this_thread::sleep_for(c.answer_after);
          return c.reach;
        },
        kStep);
    EXPECT_EQ(verdict, c.verdict);
    if (c.answer_after == 0ms) {
      EXPECT_EQ(asked, "10.0.0.5");
    }
  }
}

// A step ends once the verdict is in, however long the step: the answer is never slept past.
TEST(WebPageCheck, AnAnswerEndsTheWaitAtOnce) {
  for (const HttpReach reach : {HttpReach::kAnswered, HttpReach::kRefused}) {
    const auto start = Clock::now();
    EXPECT_EQ(DeviceReach(
                  "10.0.0.5", [=](const std::string&) { return reach; }, 60s),
              reach);
    EXPECT_LT(Clock::now() - start, 30s);
  }
}

// What the user is told of a page that did not answer: which of the causes it was.
TEST(WebPageCheck, AFailureSaysWhichCauseItWas) {
  const std::string route =
      "the system's route to 10.77.1.10 leaves by 10.77.2.2, not by "
      "10.77.1.2 where the device answered";
  const struct {
    const char* what;
    HttpReach reach;
    std::string device, local_ip, route_problem;
    std::string message;
  } cases[] = {
      {"no web server", HttpReach::kRefused, "10.77.1.11", "10.77.1.2", "",
       "nothing listens at http://10.77.1.11: the device refused the connection to its web "
       "server (port 80)"},
      {"no web server, whatever the route", HttpReach::kRefused, "10.77.1.11", "10.77.1.2", route,
       "nothing listens at http://10.77.1.11: the device refused the connection to its web "
       "server (port 80)"},
      {"self-assigned, silent", HttpReach::kSilent, "169.254.7.9", "10.77.1.2", "",
       "http://169.254.7.9 did not answer: 169.254.7.9 is a self-assigned address (the device "
       "found no DHCP server), which this PC does not reach from 10.77.1.2; give the device an "
       "address of that LAN (quenbyctl set-static), or this PC one in 169.254.0.0/16"},
      {"self-assigned, unreachable", HttpReach::kUnreachable, "169.254.255.254", "10.77.1.2", route,
       "self-assigned address"},
      {"both self-assigned: an ordinary silence", HttpReach::kSilent, "169.254.7.9", "169.254.1.1",
       "",
       "the device did not answer the connection to http://169.254.7.9 within 2 s: a firewall "
       "may drop it, or its web server is busy"},
      {"169.255 is no self-assigned address", HttpReach::kSilent, "169.255.7.9", "10.77.1.2", "",
       "within 2 s"},
      {"no way out of that interface", HttpReach::kUnreachable, "10.77.1.10", "10.77.1.2", route,
       "http://10.77.1.10 cannot be reached: " + route},
      {"no way, the route agreeing", HttpReach::kUnreachable, "10.77.1.10", "10.77.1.2", "",
       "http://10.77.1.10 cannot be reached from 10.77.1.2: no route there, or nobody on the "
       "link took the address"},
      // Its answers find no way back to an interface of another subnet.
      {"silent, the route leaving by another interface", HttpReach::kSilent, "10.77.1.10",
       "10.77.1.2", route, "http://10.77.1.10 did not answer: " + route},
      {"not answered, the route leaving by another interface", HttpReach::kNotAnswered,
       "10.77.1.10", "10.77.1.2", route, "http://10.77.1.10 did not answer: " + route},
      {"WinINet does not say which", HttpReach::kNotAnswered, "10.77.1.10", "10.77.1.2", "",
       "the device did not answer the connection to http://10.77.1.10 (refused, or no answer "
       "within 2 s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = WebPageFailure(c.reach, c.device, c.local_ip, c.route_problem);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(message.find("no longer available"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace quenby
