// nasemu's helper programs: what they are given arrives on their input, and a helper that
// cannot be started costs no descriptor.
#include "emulator/helper_run.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nasemu {
namespace {

int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(HelperRun, GivesTheInputAndSaysHowTheHelperEnded) {
  const std::string log = ::testing::TempDir() + "helper-run-" + std::to_string(getpid());
  EXPECT_EQ(RunWithInput({"/bin/sh", "-c", "read a; read b; echo \"$b$a\""}, "one\ntwo\n", log,
                         std::chrono::seconds(60)),
            "");
  std::ifstream written(log);
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), "twoone\n");
  EXPECT_EQ(RunWithInput({"/bin/sh", "-c", "exit 3"}, "", log, std::chrono::seconds(60)),
            "exit status 3");
  EXPECT_EQ(RunWithInput({"/nonexistent/helper"}, "", log, std::chrono::seconds(60)),
            "exit status 127");
  std::filesystem::remove(log);
}

TEST(HelperRun, AHelperThatCannotBeStartedLeavesNoDescriptorOpen) {
  // In a child of the test, as an account without the right to start another process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        _exit(10);
    }
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(11);
    const int before = OpenDescriptors();
    const std::string why = RunWithInput({"/bin/true"}, "x", "/dev/null", std::chrono::seconds(5));
    if (why.rfind("cannot start", 0) != 0) _exit(12);
    _exit(OpenDescriptors() == before ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10, 11: no account to run as; 12: it started; 13: leaked";
}

}  // namespace
}  // namespace nasemu
