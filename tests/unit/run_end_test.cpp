// The run's one end: a result and a timeout never both print, and nothing the run must finish
// (the terminal's echo turned off and noted) is cut in two by the deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cli/run_end.h"

namespace quenby {
namespace {

TEST(RunGate, EndsOnceAndNothingRunsAfterTheEnd) {
  RunGate gate;
  int printed = 0;
  EXPECT_TRUE(gate.WhileRunning([&] { ++printed; }));
  EXPECT_TRUE(gate.End([&] { ++printed; }));
  EXPECT_FALSE(gate.End([&] { ++printed; }));
  EXPECT_FALSE(gate.WhileRunning([&] { ++printed; }));
  EXPECT_EQ(printed, 2);
}

// The prompt turns echo off and notes it; the deadline, on its own thread, puts echo back when
// it is noted as off. Started while the prompt is half-way, the deadline must wait for it, or it
// finds nothing noted and the prompt then leaves echo off for good.
TEST(RunGate, AnEndAskedForDuringAStepComesAfterIt) {
  RunGate gate;
  bool echo = true;
  bool noted_off = false;
  std::atomic<bool> half_way{false};
  std::thread deadline;
  gate.WhileRunning([&] {
    noted_off = true;
    half_way = true;
    deadline = std::thread([&] {
      gate.End([&] {
        if (noted_off) echo = true;
      });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the deadline's chance
    echo = false;
  });
  deadline.join();
  EXPECT_TRUE(half_way);
  EXPECT_TRUE(echo);
  EXPECT_FALSE(gate.WhileRunning([] {}));
}

TEST(JsonLine, OneLineWithBytesThatAreNoUtf8Replaced) {
  const nlohmann::json value = {{"name", "caf\xE9"}, {"list", {1, 2}}};
  EXPECT_EQ(JsonLine(value), "{\"list\":[1,2],\"name\":\"caf\xEF\xBF\xBD\"}\n");
}

}  // namespace
}  // namespace quenby
