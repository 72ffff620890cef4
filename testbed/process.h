// Running the commands a test bed is made of, with their output kept and their time bounded.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

namespace lanbed {

struct CommandResult {
  int exit_code = -1;  // 128 + signal when the command was killed
  std::string out;
  std::string err;
};

// Runs argv[0] (searched along PATH) to its end, at most `limit`; then it is killed.
CommandResult Run(const std::vector<std::string>& argv,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));
// Runs argv[0] (searched along PATH) to its end with this program's own standard input, output
// and error, so that what it reads and writes passes as it comes. SIGINT, SIGTERM and SIGHUP
// that reach this program while it runs are passed on to it and then reported by
// `interrupted`, so that the caller can still clean up. Returns its exit status (128 + signal
// when a signal ended it), 127 when it cannot be started; throws std::runtime_error, with the
// signal handlers as they were, when it cannot fork.
// `hooks` are for tests: what runs where a signal may fall, right after the fork.
struct AttachedRunHooks {
  void (*after_fork)() = nullptr;  // in this program, before the child is known
  void (*in_child)() = nullptr;    // in the child, before it starts the command
};
int RunAttached(const std::vector<std::string>& argv, int* interrupted = nullptr,
                const AttachedRunHooks& hooks = {});
// Runs and throws std::runtime_error with the command and its error output unless it exits 0.
void RunOrThrow(const std::vector<std::string>& argv);

// Starts argv in the background with standard output and error sent to `log_path`.
pid_t Start(const std::vector<std::string>& argv, const std::string& log_path);
// Ends a process this program started: SIGTERM, then SIGKILL after `grace`, and reaps it.
void Stop(pid_t pid, std::chrono::milliseconds grace = std::chrono::milliseconds(500));
bool IsRunning(pid_t pid);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
// The folder this program was started from: the other native programs live beside it.
std::string ProgramFolder();

}  // namespace lanbed
