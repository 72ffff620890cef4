// revivd observed from outside, as its parent would not see it. The same cases run against every
// build; --revivd=PROGRAM and --runner=WORD (repeated) name the one under test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "process_watch.h"
#include "start_log.h"

namespace revivd_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;

// Generous, for the emulated build; every wait ends as soon as its condition holds.
constexpr auto kTimeout = 10s;
// How long nothing must happen before a test believes that nothing will.
constexpr auto kSettle = 300ms;

const auto kOnlyNullDescriptors =
    ElementsAre(Pair(0, "/dev/null"), Pair(1, "/dev/null"), Pair(2, "/dev/null"));

std::optional<RevivdBuild> g_build;

// Names each parameterised case after its table row.
template <typename Row>
std::string NameOf(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

class RevivdTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BecomeSubreaper(); }

  void SetUp() override {
    ASSERT_TRUE(g_build) << "--revivd=PROGRAM names the revivd build under test";
    build_ = *g_build;
    ASSERT_TRUE(fs::exists(build_.program)) << build_.program;
    std::string pattern = (fs::temp_directory_path() / "revivd-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    records_ = directory_ / "starts";
    fs::create_directory(records_);
  }

  void TearDown() override {
    EndAllChildren();
    std::error_code error;
    if (!directory_.empty()) fs::remove_all(directory_, error);
  }

  // Starts revivd with `arguments`, expects the starting command to return 0, and gives the
  // daemon, which by then is a child of this process.
  std::optional<pid_t> StartDaemon(const std::vector<std::string>& arguments,
                                   LaunchOptions options = {}) {
    auto launched = Launch(build_, arguments, options);
    if (!launched) return std::nullopt;
    auto status = launched->WaitForCommand(kTimeout);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "the starting command returns 0 at once";
    std::vector<pid_t> children = ChildrenOf(getpid());
    EXPECT_EQ(children.size(), 1u) << "exactly one daemon";
    if (children.size() != 1) return std::nullopt;
    return children.front();
  }

  std::optional<pid_t> StartSupervisingProbe(int exit_until = 0, int exit_status = 0) {
    return StartDaemon({REVIVD_PROBE},
                       {.environment = ProbeEnvironment(records_, exit_until, exit_status)});
  }

  bool WaitForStarts(size_t count) {
    return WaitUntil([&] { return ReadStarts(records_).size() >= count; }, kTimeout);
  }

  RevivdBuild build_;
  fs::path directory_;
  fs::path records_;
};

TEST_F(RevivdTest, WithoutArgumentsPrintsUsageAndStartsNothing) {
  auto launched = Launch(build_, {}, {});
  ASSERT_TRUE(launched);
  auto status = launched->WaitForCommand(kTimeout);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(ReadUntilEnd(launched->output(), kTimeout), "Usage: revivd exe [args]\n");
  EXPECT_THAT(ChildrenOf(getpid()), IsEmpty()) << "no background process";
}

// Started from a terminal session with an extra inherited descriptor, the daemon keeps none of it.
TEST_F(RevivdTest, DetachesIntoItsOwnSessionWithoutTerminalOrInheritedDescriptors) {
  auto launched = Launch(build_, {REVIVD_PROBE},
                         {.environment = ProbeEnvironment(records_),
                          .working_directory = directory_,
                          .controlling_terminal = true});
  ASSERT_TRUE(launched);
  auto status = launched->WaitForCommand(kTimeout);
  ASSERT_TRUE(status) << "the starting command returns at once";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  // Besides the session leader, which holds the terminal, only the daemon.
  std::vector<pid_t> children = ChildrenOf(getpid());
  std::erase(children, launched->pid());
  ASSERT_EQ(children.size(), 1u);
  const pid_t daemon = children.front();
  ASSERT_TRUE(WaitForStarts(1));
  // The pipe ends only when neither daemon nor child holds standard output, error or the extra.
  EXPECT_EQ(ReadUntilEnd(launched->output(), kTimeout), "") << "nothing written, nothing kept";

  auto daemon_status = ReadProcessStatus(daemon);
  ASSERT_TRUE(daemon_status);
  EXPECT_EQ(daemon_status->session, daemon);
  EXPECT_EQ(daemon_status->process_group, daemon);
  EXPECT_EQ(daemon_status->terminal, 0);
  EXPECT_THAT(OpenDescriptors(daemon), kOnlyNullDescriptors);

  ProbeStart child = ReadStarts(records_).front();
  EXPECT_EQ(child.parent, daemon);
  EXPECT_EQ(child.session, daemon);
  EXPECT_EQ(child.process_group, daemon);
  EXPECT_FALSE(child.has_terminal);
  EXPECT_THAT(child.descriptors, kOnlyNullDescriptors);
  EXPECT_EQ(child.working_directory, directory_.string()) << "working directory unchanged";
}

struct Ending {
  const char* name;
  int exit_status;  // for a probe that exits at once
  int signal;       // or, when not 0, the signal that the test kills each start with
};

class RevivdRestartTest : public RevivdTest, public ::testing::WithParamInterface<Ending> {};

// However a run ends, the next begins, again and again, each a child of the same daemon.
TEST_P(RevivdRestartTest, StartsTheProgramAgainWheneverItEnds) {
  const Ending& ending = GetParam();
  const size_t runs = ending.signal ? 4 : 25;
  auto daemon =
      StartSupervisingProbe(ending.signal ? 0 : static_cast<int>(runs), ending.exit_status);
  ASSERT_TRUE(daemon);
  for (size_t run = 1; run < runs && ending.signal; ++run) {
    ASSERT_TRUE(WaitForStarts(run));
    kill(ReadStarts(records_).back().pid, ending.signal);
  }
  ASSERT_TRUE(WaitForStarts(runs));

  std::vector<ProbeStart> starts = ReadStarts(records_);
  std::set<pid_t> pids;
  for (const ProbeStart& start : starts) {
    EXPECT_EQ(start.parent, *daemon);
    pids.insert(start.pid);
  }
  EXPECT_EQ(pids.size(), starts.size()) << "every run is a new process";
  EXPECT_TRUE(IsRunning(*daemon));
  EXPECT_TRUE(IsRunning(starts.back().pid)) << "the last run stays";
}

INSTANTIATE_TEST_SUITE_P(Endings, RevivdRestartTest,
                         ::testing::Values(Ending{"ExitsAtOnce", 0, 0},
                                           Ending{"ExitsWithFailure", 42, 0},
                                           Ending{"IsKilled", 0, SIGKILL},
                                           Ending{"IsTerminated", 0, SIGTERM}),
                         NameOf<Ending>);

struct Unstartable {
  const char* name;
  // Leaves `path` as something that cannot be executed, or makes it the probe.
  void (*prepare)(const fs::path& path);
  void (*repair)(const fs::path& path);
};

class RevivdUnstartableTest : public RevivdTest,
                              public ::testing::WithParamInterface<Unstartable> {};

// Failed starts are retried without end, so the program runs as soon as it can be executed.
TEST_P(RevivdUnstartableTest, RetriesUntilTheProgramCanBeExecuted) {
  const fs::path program = directory_ / "program";
  GetParam().prepare(program);
  auto daemon = StartDaemon({program.string()}, {.environment = ProbeEnvironment(records_)});
  ASSERT_TRUE(daemon);
  std::this_thread::sleep_for(kSettle);
  EXPECT_TRUE(IsRunning(*daemon)) << "failed starts do not end the daemon";
  EXPECT_THAT(ReadStarts(records_), IsEmpty());

  GetParam().repair(program);
  ASSERT_TRUE(WaitForStarts(1));
  ProbeStart start = ReadStarts(records_).front();
  EXPECT_EQ(start.parent, *daemon);
  EXPECT_THAT(start.arguments, ElementsAre(program.string()));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RevivdUnstartableTest,
    ::testing::Values(
        Unstartable{"Missing", [](const fs::path&) {},
                    [](const fs::path& path) { fs::create_symlink(REVIVD_PROBE, path); }},
        Unstartable{"NotExecutable",
                    [](const fs::path& path) {
                      fs::copy_file(REVIVD_PROBE, path);
                      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
                    },
                    [](const fs::path& path) { fs::permissions(path, fs::perms::owner_all); }}),
    NameOf<Unstartable>);

TEST_F(RevivdTest, StoppedChildIsNotRestartedUntilItEnds) {
  auto daemon = StartSupervisingProbe();
  ASSERT_TRUE(daemon);
  ASSERT_TRUE(WaitForStarts(1));
  const pid_t child = ReadStarts(records_).front().pid;

  kill(child, SIGSTOP);
  ASSERT_TRUE(WaitUntil([&] { return IsStopped(child); }, kTimeout));
  std::this_thread::sleep_for(kSettle);
  EXPECT_EQ(ReadStarts(records_).size(), 1u) << "no second copy while stopped";

  kill(child, SIGCONT);
  ASSERT_TRUE(WaitUntil([&] { return IsRunning(child); }, kTimeout));
  std::this_thread::sleep_for(kSettle);
  EXPECT_EQ(ReadStarts(records_).size(), 1u) << "continuing is no end";
  EXPECT_TRUE(IsRunning(*daemon));

  kill(child, SIGKILL);
  ASSERT_TRUE(WaitForStarts(2)) << "started again once it ends";
  EXPECT_EQ(ReadStarts(records_).back().parent, *daemon);
}

// SIGHUP changes nothing, even arriving during the wait; SIGTERM ends only the daemon.
TEST_F(RevivdTest, HangupIsIgnoredAndTerminateLeavesTheChildRunning) {
  auto daemon = StartSupervisingProbe();
  ASSERT_TRUE(daemon);
  ASSERT_TRUE(WaitForStarts(1));
  const pid_t first = ReadStarts(records_).front().pid;

  for (int i = 0; i < 3; ++i) kill(*daemon, SIGHUP);
  std::this_thread::sleep_for(kSettle);
  EXPECT_TRUE(IsRunning(*daemon));
  EXPECT_TRUE(IsRunning(first));
  EXPECT_EQ(ReadStarts(records_).size(), 1u);
  kill(first, SIGKILL);
  ASSERT_TRUE(WaitForStarts(2)) << "still supervising after SIGHUP";
  const pid_t second = ReadStarts(records_).back().pid;

  kill(*daemon, SIGTERM);
  auto status = WaitForExit(*daemon, kTimeout);
  ASSERT_TRUE(status) << "SIGTERM ends the daemon at once, in the middle of its wait";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  std::this_thread::sleep_for(kSettle);
  EXPECT_TRUE(IsRunning(second)) << "the child is not signalled";
  EXPECT_EQ(ReadStarts(records_).size(), 2u);
}

// The signals blocked in a process, as the kernel shows them in /proc/PID/status; nothing when
// the line cannot be read.
std::optional<unsigned long long> BlockedSignals(pid_t pid) {
  const std::string status = ReadProcFile(pid, "status");
  const std::string field = "\nSigBlk:";
  const std::size_t at = status.find(field);
  if (at == std::string::npos) return std::nullopt;
  return std::stoull(status.substr(at + field.size()), nullptr, 16);
}

// Started with SIGTERM blocked, as a parent's mask may leave it: the daemon still ends on
// SIGTERM, and its child starts with nothing blocked.
TEST_F(RevivdTest, InheritedSignalMaskIsCleared) {
  auto daemon = StartDaemon({REVIVD_PROBE},
                            {.environment = ProbeEnvironment(records_), .terminate_blocked = true});
  ASSERT_TRUE(daemon);
  ASSERT_TRUE(WaitForStarts(1));
  EXPECT_EQ(BlockedSignals(ReadStarts(records_).front().pid), 0u);

  kill(*daemon, SIGTERM);
  auto status = WaitForExit(*daemon, kTimeout);
  ASSERT_TRUE(status) << "SIGTERM ends the daemon";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// Started from a terminal session whose leader exits at once, the daemon can get the session's
// SIGHUP before it has a session of its own: here it gets one at the earliest moment, its start.
TEST_F(RevivdTest, HangupBeforeItsOwnSessionDoesNotEndIt) {
  auto daemon = StartDaemon({REVIVD_PROBE},
                            {.environment = ProbeEnvironment(records_), .hangup_after_fork = true});
  ASSERT_TRUE(daemon);
  ASSERT_TRUE(WaitForStarts(1)) << "the daemon goes on to start the program";
  EXPECT_TRUE(IsRunning(*daemon));
}

struct Spelling {
  const char* name;
  // The `exe` argument for a probe installed as `bin`/revivd-probe.
  std::string (*exe)(const fs::path& bin);
  bool from_bin;     // run with `bin` as the working directory
  bool bin_in_path;  // run with `bin` first on PATH
};

class RevivdArgumentsTest : public RevivdTest, public ::testing::WithParamInterface<Spelling> {};

// The program is looked up as execvp does and gets `exe` and the arguments exactly as given.
TEST_P(RevivdArgumentsTest, PassesArgumentsUnchanged) {
  const Spelling& spelling = GetParam();
  const fs::path bin = directory_ / "bin";
  fs::create_directory(bin);
  fs::create_symlink(REVIVD_PROBE, bin / "revivd-probe");
  const std::string exe = spelling.exe(bin);
  const std::vector<std::string> arguments = {
      "", "two words", "--help", "-", "\xc3\xbc\xc3\xb1\xc3\xaf", "$HOME *", "a\nb"};

  LaunchOptions options{.environment = ProbeEnvironment(records_)};
  if (spelling.from_bin) options.working_directory = bin;
  if (spelling.bin_in_path) {
    const char* path = std::getenv("PATH");
    options.environment.push_back("PATH=" + bin.string() + ":" + (path ? path : ""));
  }
  std::vector<std::string> command = {exe};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ASSERT_TRUE(StartDaemon(command, options));
  ASSERT_TRUE(WaitForStarts(1));
  EXPECT_THAT(ReadStarts(records_).front().arguments, ElementsAreArray(command));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, RevivdArgumentsTest,
    ::testing::Values(
        Spelling{"AbsolutePath",
                 [](const fs::path& bin) { return (bin / "revivd-probe").string(); }, false, false},
        Spelling{"RelativePath", [](const fs::path&) { return std::string("./revivd-probe"); },
                 true, false},
        Spelling{"SearchedAlongPath", [](const fs::path&) { return std::string("revivd-probe"); },
                 false, true}),
    NameOf<Spelling>);

}  // namespace
}  // namespace revivd_test

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  revivd_test::g_build = revivd_test::RevivdBuildFromArguments(argc, argv);
  return RUN_ALL_TESTS();
}
