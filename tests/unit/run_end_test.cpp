// The run's one end: a result and a timeout never both print, and nothing the run must finish
// (the terminal's echo turned off and noted) is cut in two by the deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "cli/terminal/run_end.h"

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

// A run cut short (the timeout, Ctrl-C) ends once, told by the command's report when it gave one,
// and otherwise as a plain failure, Ctrl-C's JSON saying it was interrupted.
TEST(RunGate, ACutRunIsToldOnceByTheCommandsReportOrAsAFailure) {
  struct Case {
    const char* what;
    RunCut cut;
    bool report;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"Ctrl-C, no report", RunCut::CtrlC, false, 130,
       "{\"device\":\"10.0.0.5\",\"error\":\"cut\",\"interrupted\":true}\n"},
      {"the timeout, no report", RunCut::Timeout, false, 1,
       "{\"device\":\"10.0.0.5\",\"error\":\"cut\"}\n"},
      {"Ctrl-C told by the command", RunCut::CtrlC, true, 7, "reported Ctrl-C: cut\n"},
      {"the timeout told by the command", RunCut::Timeout, true, 7, "reported timeout: cut\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunGate gate;
    if (c.report)
      gate.ReportCutWith([](RunCut cut, const std::string& message) {
        std::printf("reported %s: %s\n", cut == RunCut::CtrlC ? "Ctrl-C" : "timeout",
                    message.c_str());
        return 7;
      });
    bool before = false;
    ::testing::internal::CaptureStdout();
    const std::optional<int> status =
        gate.EndCut(c.cut, "cut", true, "10.0.0.5", [&] { before = true; });
    const std::optional<int> again = gate.EndCut(c.cut, "cut", true, "10.0.0.5");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(before);
    EXPECT_EQ(again, std::nullopt) << "the run had ended";
  }
  // A run that has ended with its result is not cut afterwards.
  RunGate gate;
  gate.End([] {});
  EXPECT_EQ(gate.EndCut(RunCut::CtrlC, "cut", false, ""), std::nullopt);
}

TEST(JsonLine, OneLineWithBytesThatAreNoUtf8Replaced) {
  const nlohmann::json value = {{"name", "caf\xE9"}, {"list", {1, 2}}};
  EXPECT_EQ(JsonLine(value), "{\"list\":[1,2],\"name\":\"caf\xEF\xBF\xBD\"}\n");
}

// The C1 controls reach no terminal raw, as in the text output; their neighbours stay as they are.
TEST(JsonLine, EscapesTheC1Controls) {
  const struct {
    const char* what;
    std::string name;
    std::string line;
  } cases[] = {
      {"CSI in a name",
       "NAS\xC2\x9B"
       "31m",
       "{\"name\":\"NAS\\u009b31m\"}\n"},
      {"the first and last C1", "\xC2\x80\xC2\x9F", "{\"name\":\"\\u0080\\u009f\"}\n"},
      {"U+00A0 and U+00E9 stay",
       "\xC2\xA0"
       "caf\xC3\xA9",
       "{\"name\":\"\xC2\xA0"
       "caf\xC3\xA9\"}\n"},
      {"U+0100 and later stay", "\xC4\x80\xE2\x82\xAC", "{\"name\":\"\xC4\x80\xE2\x82\xAC\"}\n"},
      {"a lone C1 byte is no UTF-8", "\x9B", "{\"name\":\"\xEF\xBF\xBD\"}\n"},
      {"C0 controls as the library writes them",
       "a\x1B"
       "b",
       "{\"name\":\"a\\u001bb\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = JsonLine({{"name", c.name}});
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(nlohmann::json::parse(line)["name"], c.name == "\x9B" ? "\xEF\xBF\xBD" : c.name)
        << "the same text when read back";
  }
}

}  // namespace
}  // namespace quenby
