// Starting revivd and watching it from the outside: this process becomes the reaper of its
// orphaned descendants, so the daemon reports to it once the command that started it is gone.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace revivd_test {

using Clock = std::chrono::steady_clock;

// One build of revivd: the program and, for a foreign architecture, the emulator in front of it;
// and whether every command that starts it does so with SIGCHLD ignored, which the daemon
// inherits.
struct RevivdBuild {
  std::string program;
  std::vector<std::string> runner;
  bool sigchld_ignored = false;
};

// Reads --revivd=PROGRAM, any number of --runner=WORD and --sigchld-ignored from the command line.
std::optional<RevivdBuild> RevivdBuildFromArguments(int argc, char** argv);

void BecomeSubreaper();

struct LaunchOptions {
  std::vector<std::string> environment{};  // "NAME=value", replacing any inherited value
  std::filesystem::path working_directory{};
  // Start from a session that owns a pseudo-terminal, as from a login shell: a session leader
  // that stays, holding the terminal, while the command that it started returns.
  bool controlling_terminal = false;
  // Holds the process that the command forks first at its very start, before it has run an
  // instruction of its own, sends it SIGHUP there, and lets it go. Not with a terminal.
  bool hangup_after_fork = false;
  // Start the command with SIGTERM blocked, as a parent's mask that it inherits.
  bool terminate_blocked = false;
};

// The command that starts revivd. Its standard output and error, and one extra descriptor that
// it inherits on purpose, are the write ends of one pipe: `output` reaches its end only once
// every process holding them has closed them.
class Launched {
 public:
  Launched(pid_t pid, int output, int terminal, int status)
      : pid_(pid), output_(output), terminal_(terminal), status_(status) {}
  Launched(const Launched&) = delete;
  Launched& operator=(const Launched&) = delete;
  ~Launched();

  // The child of this process: the command itself, or the session leader that started it.
  pid_t pid() const { return pid_; }
  int output() const { return output_; }
  // The command's wait status, or nothing if it has not ended within `timeout`.
  std::optional<int> WaitForCommand(Clock::duration timeout) const;

 private:
  pid_t pid_;
  int output_;
  int terminal_;
  int status_;  // where the session leader reports the command's status, or -1
};

std::optional<Launched> Launch(const RevivdBuild& build, const std::vector<std::string>& arguments,
                               const LaunchOptions& options);

// The wait status of a child of this process, or nothing if it has not ended within `timeout`.
std::optional<int> WaitForExit(pid_t pid, Clock::duration timeout);

// Everything read from `fd` up to its end, or nothing if the end does not come within `timeout`.
std::optional<std::string> ReadUntilEnd(int fd, Clock::duration timeout);

bool WaitUntil(const std::function<bool()>& condition, Clock::duration timeout);

// The contents of /proc/PID/NAME, empty once the process is gone.
std::string ReadProcFile(pid_t pid, const char* name);

struct ProcessStatus {
  char state;
  pid_t parent;
  pid_t process_group;
  pid_t session;
  int terminal;  // device number of the controlling terminal, 0 for none
};
std::optional<ProcessStatus> ReadProcessStatus(pid_t pid);

// Alive and not stopped, dead or a zombie.
bool IsRunning(pid_t pid);
bool IsStopped(pid_t pid);

std::vector<pid_t> ChildrenOf(pid_t parent);
std::map<int, std::string> OpenDescriptors(pid_t pid);

// Kills and reaps every child of this process, repeatedly, since a dying daemon hands its own
// child over to us. All of them are descendants that this process started.
void EndAllChildren();

}  // namespace revivd_test
