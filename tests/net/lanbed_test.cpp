// The lanbed program as a user runs it: `down` removes exactly the bed it names and nothing
// outside its own folder, a name in use is refused before anything is touched, and `run` passes
// standard input through and the command's output on as it comes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/net/net_fixture.h"
#include "tests/unit/unable_to_fork.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;

bool NamespaceExists(const std::string& ns) {
  std::istringstream lines(lanbed::Run({"ip", "netns", "list"}).out);
  for (std::string line; std::getline(lines, line);)
    if (line.substr(0, line.find(' ')) == ns) return true;
  return false;
}

// A description file of a bed with no device, written where the test keeps its files.
std::string DescriptionFile(const std::string& stem) {
  const std::string path = ::testing::TempDir() + "/" + lanbed::UniqueName(stem) + ".json";
  lanbed::WriteFile(path, Bed(stem, 1, {PcInterface(0)}, json::array()).dump());
  return path;
}

TEST(LanbedDown, RemovesExactlyTheBedItNamesAndNothingOutsideItsFolder) {
  const std::string stem = lanbed::UniqueName("down");
  json description = Bed("down", 1, {PcInterface(0)}, {Device(0, 10, "Kept")});
  description["name"] = stem + "-y";
  lanbed::LanBed longer(description);

  // A bed whose name only starts the same is not that bed.
  auto removed = lanbed::Run({Program("lanbed"), "down", stem});
  EXPECT_EQ(removed.exit_code, 0) << removed.err;
  EXPECT_EQ(removed.out, "removed 0 namespaces of " + stem + "\n");
  EXPECT_TRUE(NamespaceExists(longer.pc_namespace()));
  EXPECT_TRUE(NamespaceExists(longer.device_namespace(0)));
  EXPECT_TRUE(fs::exists(longer.folder() + "/device0.json"));

  // Names no bed can have never reach a path.
  const std::string victim = fs::temp_directory_path() / ("quenby-lanbed-" + stem + "-victim");
  fs::create_directories(victim);
  lanbed::WriteFile(victim + "/keep", "x");
  const std::string relative = fs::relative(victim, fs::temp_directory_path()).string();
  for (const std::string& name :
       {"x/../" + relative, "../" + relative, std::string(".."), stem + "/..", std::string("A"),
        std::string("a b"), std::string("NU!")}) {
    const auto refused = lanbed::Run({Program("lanbed"), "down", name});
    EXPECT_EQ(refused.exit_code, 2) << name;
    EXPECT_NE(refused.err.find("bed name must be"), std::string::npos) << name << refused.err;
  }
  EXPECT_TRUE(fs::exists(victim + "/keep"));
  fs::remove_all(victim);

  removed = lanbed::Run({Program("lanbed"), "down", longer.name()});
  EXPECT_EQ(removed.exit_code, 0) << removed.err;
  EXPECT_EQ(removed.out, "removed 3 namespaces of " + longer.name() + "\n");
  EXPECT_FALSE(NamespaceExists(longer.pc_namespace()));
  EXPECT_FALSE(fs::exists(longer.folder()));
}

TEST(LanbedRun, RefusesANameInUseBeforeTouchingTheRunningBed) {
  lanbed::LanBed running(Bed("inuse", 1, {PcInterface(0)}, {Device(0, 10, "Running")}));
  const auto refused = lanbed::Run(
      {Program("lanbed"), "run", DescriptionFile("inuse"), "--name", running.name(), "--", "true"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("bed " + running.name() + " is in use"), std::string::npos)
      << refused.err;
  EXPECT_TRUE(fs::exists(running.folder() + "/device0.json"));
  EXPECT_TRUE(NamespaceExists(running.device_namespace(0)));
  const auto listed = running.RunInPc({"ip", "-4", "-o", "addr", "show", "dev", "eth0"});
  EXPECT_NE(listed.out.find("10.77.1.2/24"), std::string::npos) << listed.out << listed.err;
}

TEST(LanbedDown, RefusesABedThatARunningUpKeepsAndUpRemovesItOnASignal) {
  const std::string file = DescriptionFile("upkept");
  const std::string name = json::parse(lanbed::ReadFile(file))["name"];
  const std::string log = file + ".log";
  const pid_t up = lanbed::Start({Program("lanbed"), "up", file}, log);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lanbed::ReadFile(log).find("is up") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline && lanbed::IsRunning(up))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(lanbed::ReadFile(log).find("is up"), std::string::npos) << lanbed::ReadFile(log);

  const auto refused = lanbed::Run({Program("lanbed"), "down", name});
  EXPECT_EQ(refused.exit_code, 2) << refused.err;
  EXPECT_NE(refused.err.find("bed " + name + " is in use: lanbed (pid " + std::to_string(up)),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(NamespaceExists("qb-" + name + "-pc"));

  // A hang-up ends it as Ctrl-C does: it removes its bed.
  kill(up, SIGHUP);
  lanbed::Stop(up, std::chrono::seconds(30));
  EXPECT_FALSE(NamespaceExists("qb-" + name + "-pc"));
  EXPECT_FALSE(NamespaceExists("qb-" + name + "-br"));
  // With its up gone, down has nothing to refuse.
  const auto removed = lanbed::Run({Program("lanbed"), "down", name});
  EXPECT_EQ(removed.exit_code, 0) << removed.err;
  fs::remove(log);
  fs::remove(file);
}

TEST(LanbedRun, SaysAsItselfWhatItCannotRunOrRead) {
  const std::string file = DescriptionFile("says");
  const std::string not_json = file + ".bad";
  lanbed::WriteFile(not_json, "{\"name\": \"says\",\n \"lans\": 1,,\n}");
  json description =
      Bed("says", 1, {PcInterface(0)},
          {Device(0, 10, "NAS",
                  {{"volumes", "HDD_1"}, {"smb", {{"user", "admin"}, {"password", ""}}}})});
  const std::string bad_config = file + ".config";
  lanbed::WriteFile(bad_config, description.dump());
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {{"run", file, "--", "/nonexistent"}, 127, "lanbed: cannot run /nonexistent: "},
      {{"run", file, "--", "no-such-command-here"}, 127, "lanbed: cannot run no-such-command-here"},
      {{"run", file, "--", "/tmp"}, 127, "lanbed: cannot run /tmp: "},
      {{"up", not_json}, 1, "lanbed: " + not_json + " is not JSON: parse error at line 2, column "},
      {{"run", bad_config, "--", "true"},
       1,
       "lanbed: LAN description field 'devices[0].nasemu.smb.password': must not be empty"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{Program("lanbed")};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const auto result = lanbed::Run(argv);
    EXPECT_EQ(result.exit_code, c.status) << c.said;
    EXPECT_EQ(result.err.rfind(c.said, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // Nothing of the refused beds was made.
  EXPECT_FALSE(NamespaceExists("qb-" + description["name"].get<std::string>() + "-br"));
  fs::remove(not_json);
  fs::remove(bad_config);
  fs::remove(file);
}

TEST(LanbedRun, PassesStandardInputThroughAndOutputAsItComes) {
  const std::string file = DescriptionFile("stdio");
  const std::string output = file + ".out";
  // The input is written only once the command's first line has come out: a wrapper that held
  // the output back, or gave the command no input, would never see "got:go".
  const std::string script =
      "( while ! grep -q first \"$2\"; do sleep 0.05; done; echo go ) | \"$0\" run \"$1\" -- "
      "sh -c 'echo first; read line; echo got:$line; echo err:$line >&2; echo last; exit 7' "
      ">\"$2\" 2>&1";
  const auto result =
      lanbed::Run({"sh", "-c", script, Program("lanbed"), file, output}, std::chrono::seconds(30));
  EXPECT_EQ(result.exit_code, 7) << result.err;
  EXPECT_EQ(lanbed::ReadFile(output), "first\ngot:go\nerr:go\nlast\n");
  fs::remove(output);
  fs::remove(file);
}

// A signal that reaches lanbed run right after its fork, before it knows the child, is passed
// on once it does; one that reaches the child before it starts the command acts on it as it
// would without lanbed.
TEST(LanbedRunAttached, ASignalRightAfterTheForkReachesTheCommand) {
  struct Case {
    lanbed::AttachedRunHooks hooks;
    int status;
    int interrupted;
  };
  const Case cases[] = {
      {{[] { raise(SIGTERM); }, nullptr}, 128 + SIGTERM, SIGTERM},
      {{[] { raise(SIGHUP); }, nullptr}, 128 + SIGHUP, SIGHUP},
      {{nullptr, [] { raise(SIGHUP); }}, 128 + SIGHUP, 0},
      {{nullptr, [] { raise(SIGTERM); }}, 128 + SIGTERM, 0},
  };
  for (const Case& c : cases) {
    int interrupted = -1;
    const int status = lanbed::RunAttached({"sleep", "20"}, &interrupted, c.hooks);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(interrupted, c.interrupted);
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

TEST(LanbedRunAttached, AForkThatFailsLeavesTheSignalsAsTheyWere) {
  const int status = quenby::testing::StatusWhereForkFails([] {
    try {
      lanbed::RunAttached({"true"});
      return 12;
    } catch (const std::runtime_error&) {
    }
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction now {};
      sigaction(signal_number, nullptr, &now);
      if (now.sa_handler != SIG_DFL || sigismember(&blocked, signal_number)) return 13;
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << "12: it forked; 13: the signals were left changed";
}

}  // namespace
}  // namespace quenby::test
