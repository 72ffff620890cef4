// nasemu's helper programs: what they are given arrives on their input, and a helper that
// cannot be started costs no descriptor.
#include "emulator/helper_run.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/unit/unable_to_fork.h"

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
  const int status = quenby::testing::StatusWhereForkFails([] {
    const int before = OpenDescriptors();
    const std::string why = RunWithInput({"/bin/true"}, "x", "/dev/null", std::chrono::seconds(5));
    if (why.rfind("cannot start", 0) != 0) return 12;
    return OpenDescriptors() == before ? 0 : 13;
  });
  EXPECT_EQ(status, 0) << "12: it started; 13: a descriptor was left open";
}

}  // namespace
}  // namespace nasemu
