// The driver's command-line rules, natively: what is refused before anything runs, where a
// run stops, and how texts become output lines.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/driver_program.h"

namespace quenby::gui {
namespace {

// Records the commands it is given; fails the one named `failing`.
class RecordingRunner : public CommandRunner {
 public:
  explicit RecordingRunner(std::string failing = "") : failing_(std::move(failing)) {}
  std::vector<std::string> Run(const Command& command) override {
    ran.push_back(command.text);
    if (command.text == failing_) throw CommandFailed("it did not work");
    return {"did " + command.text};
  }
  std::vector<std::string> ran;

 private:
  std::string failing_;
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunWith(RecordingRunner& runner, const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = RunCommands(arguments, runner, out, err);
  return {status, out.str(), err.str()};
}

TEST(DriverRules, RefusesAWrongCommandLineBeforeRunningAnything) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"main 5", "jump 3"},
      {"main"},
      {"main 5 6"},
      {"main five"},
      {"click-row 1000"},
      {"key 1000 sideways"},
      {"text 10x"},
      {"rect 1 2"},
      {"type 1017"},
      {"focus 3"},
  };
  for (const auto& arguments : wrong) {
    RecordingRunner runner;
    const Outcome outcome = RunWith(runner, arguments);
    SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.back());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(runner.ran.empty());
    EXPECT_NE(outcome.err.find("usage:"), std::string::npos) << outcome.err;
  }
}

TEST(DriverRules, TakesEveryCommandInItsForm) {
  RecordingRunner runner;
  const std::vector<std::string> all = {"main 5",
                                        "modal 5",
                                        "modal 5 1023",
                                        "back",
                                        "caption",
                                        "text -1",
                                        "enabled 1004",
                                        "visible 1022",
                                        "list 1000",
                                        "columns 1000",
                                        "combo 1013",
                                        "ipaddr 1006",
                                        "click 1002",
                                        "post-click 1021",
                                        "click-row 1000 2",
                                        "click-empty 1000",
                                        "key 1000 down",
                                        "key 0 escape",
                                        "key 0 enter",
                                        "key 1000 up",
                                        "select-combo 1013 1",
                                        "statics",
                                        "rect",
                                        "rect 1000",
                                        "client-rect",
                                        "msgbox",
                                        "press 1",
                                        "sysmenu",
                                        "syscommand 16",
                                        "close",
                                        "ended 5",
                                        "exists",
                                        "minimize",
                                        "restore",
                                        "type 1017 two words",
                                        "clear 1006",
                                        "focus",
                                        "masked 1017",
                                        "post-command 1022",
                                        "progress 1023",
                                        "gone 5"};
  EXPECT_EQ(RunWith(runner, all).status, 0);
  EXPECT_EQ(runner.ran, all);
}

TEST(DriverRules, ATextTakesTheRestOfTheCommand) {
  EXPECT_EQ(ParseCommand("type 1017 pass  word 2").words,
            (std::vector<std::string>{"1017", "pass word 2"}));
  EXPECT_EQ(ParseCommand("type 1006 10.0.0.1").words,
            (std::vector<std::string>{"1006", "10.0.0.1"}));
}

TEST(DriverRules, StopsAtTheFirstFailingCommand) {
  RecordingRunner runner("click 1004");
  const Outcome outcome = RunWith(runner, {"main 5", "click 1004", "caption"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "did main 5\n");
  EXPECT_EQ(outcome.err, "quenby_gui_driver: 'click 1004' failed: it did not work\n");
  EXPECT_EQ(runner.ran, (std::vector<std::string>{"main 5", "click 1004"}));
}

TEST(DriverRules, NumbersAndKeys) {
  const Command command = ParseCommand("click-row  1000   -2");
  EXPECT_EQ(command.name, "click-row");
  EXPECT_EQ(command.Number(0), 1000);
  EXPECT_EQ(command.Number(1), -2);
  EXPECT_EQ(KeyCode("down"), std::optional<std::uint8_t>(0x28));
  EXPECT_EQ(KeyCode("escape"), std::optional<std::uint8_t>(0x1B));
  EXPECT_EQ(KeyCode("Down"), std::nullopt);
}

TEST(DriverRules, OutputLines) {
  EXPECT_EQ(OneLine("two\r\nlines\tand a \\ and\nmore"), "two\\nlines\\tand a \\\\ and\\nmore");
  EXPECT_EQ(DottedAddress(0x0A4D010Bu), "10.77.1.11");
  EXPECT_EQ(DottedAddress(0xFFFFFFFFu), "255.255.255.255");
  EXPECT_EQ(ListRow({"A", "10.0.0.1", ""}, true), "* A\t10.0.0.1\t");
  EXPECT_EQ(ListRow({"tab\there"}, false), "  tab\\there");
}

}  // namespace
}  // namespace quenby::gui
