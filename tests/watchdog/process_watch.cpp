#include "process_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

namespace revivd_test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 2ms;
constexpr int kInheritedDescriptor = 9;

// The inherited environment with `overrides` replacing or adding entries.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
  std::map<std::string, std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    entries[text.substr(0, text.find('='))] = text;
  }
  for (const std::string& text : overrides) entries[text.substr(0, text.find('='))] = text;
  std::vector<std::string> merged;
  for (auto& [name, text] : entries) merged.push_back(text);
  return merged;
}

std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The signal state the command starts with, which the daemon inherits.
struct StartSignals {
  bool sigchld_ignored;
  bool terminate_blocked;
};

// Runs in the forked child: only system calls from here on, then exec.
[[noreturn]] void BecomeCommand(int output, int input, const char* directory, StartSignals signals,
                                char** argv, char** envp) {
  if (input < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0 ||
      dup2(output, kInheritedDescriptor) < 0) {
    _exit(126);
  }
  if (*directory && chdir(directory) != 0) _exit(126);
  if (signals.sigchld_ignored) signal(SIGCHLD, SIG_IGN);
  if (signals.terminate_blocked) {
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigprocmask(SIG_BLOCK, &terminate, nullptr);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

// A session leader that holds `terminal_name` as its controlling terminal, runs the command in
// its session, reports the command's wait status on `status` and stays until it is killed.
// Were the leader to go, the terminal would leave the session with it, and the test could not
// tell a daemon that left the session from one that merely outlived it.
[[noreturn]] void BecomeTerminalSession(int output, const char* terminal_name, int status,
                                        const char* directory, StartSignals signals, char** argv,
                                        char** envp) {
  setsid();
  // Opened by a session leader without O_NOCTTY, it becomes the controlling terminal.
  int terminal = open(terminal_name, O_RDWR);
  if (terminal < 0) _exit(126);
  pid_t command = fork();
  if (command == 0) BecomeCommand(output, terminal, directory, signals, argv, envp);
  close(output);
  int wait_status = 0;
  if (command < 0 || waitpid(command, &wait_status, 0) != command) _exit(126);
  if (write(status, &wait_status, sizeof wait_status) != sizeof wait_status) _exit(126);
  for (;;) pause();
}

// `command` is traced from its exec on: follows it to its first fork, sends SIGHUP to the new
// process while it is still stopped at its start, and detaches from both. The signal meets
// whatever disposition the new process inherited, at the moment it would first run.
bool HangUpFirstFork(pid_t command) {
  // The request's data is a whole word, whatever it holds.
  const auto word = [](long value) { return reinterpret_cast<void*>(value); };
  int status = 0;
  if (waitpid(command, &status, 0) != command || !WIFSTOPPED(status)) return false;
  const long options = PTRACE_O_TRACEFORK | PTRACE_O_EXITKILL;
  if (ptrace(PTRACE_SETOPTIONS, command, nullptr, word(options)) != 0) return false;
  int passed_on = 0;  // the exec's own stop is not a signal to deliver
  for (;;) {
    if (ptrace(PTRACE_CONT, command, nullptr, word(passed_on)) != 0) return false;
    if (waitpid(command, &status, 0) != command || !WIFSTOPPED(status)) return false;
    if (status >> 8 == (SIGTRAP | PTRACE_EVENT_FORK << 8)) break;
    passed_on = WSTOPSIG(status);
  }
  unsigned long forked = 0;
  ptrace(PTRACE_GETEVENTMSG, command, nullptr, &forked);
  const auto first = static_cast<pid_t>(forked);
  // A traced fork starts stopped.
  bool held = waitpid(first, &status, __WALL) == first && WIFSTOPPED(status);
  if (held) kill(first, SIGHUP);
  ptrace(PTRACE_DETACH, first, nullptr, nullptr);
  ptrace(PTRACE_DETACH, command, nullptr, nullptr);
  return held;
}

}  // namespace

std::optional<RevivdBuild> RevivdBuildFromArguments(int argc, char** argv) {
  RevivdBuild build;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // Absolute, since the command may start in another working directory.
    if (argument.starts_with("--revivd=")) {
      build.program = std::filesystem::absolute(argument.substr(9)).string();
    }
    if (argument.starts_with("--runner=")) build.runner.emplace_back(argument.substr(9));
    if (argument == "--sigchld-ignored") build.sigchld_ignored = true;
  }
  if (build.program.empty()) return std::nullopt;
  return build;
}

void BecomeSubreaper() {
  prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

Launched::~Launched() {
  close(output_);
  if (terminal_ >= 0) close(terminal_);
  if (status_ >= 0) close(status_);
}

std::optional<int> Launched::WaitForCommand(Clock::duration timeout) const {
  if (status_ < 0) return WaitForExit(pid_, timeout);
  auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(timeout);
  pollfd ready{.fd = status_, .events = POLLIN, .revents = 0};
  int wait_status = 0;
  if (poll(&ready, 1, static_cast<int>(milliseconds.count())) != 1 ||
      read(status_, &wait_status, sizeof wait_status) != sizeof wait_status) {
    return std::nullopt;
  }
  return wait_status;
}

std::optional<Launched> Launch(const RevivdBuild& build, const std::vector<std::string>& arguments,
                               const LaunchOptions& options) {
  std::vector<std::string> command = build.runner;
  command.push_back(build.program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = MergedEnvironment(options.environment);
  std::vector<char*> argv = NullTerminated(command);
  std::vector<char*> envp = NullTerminated(environment);
  std::string directory = options.working_directory.string();

  int output_ends[2];
  if (pipe2(output_ends, O_CLOEXEC) != 0) return std::nullopt;
  int terminal = -1;
  int status_ends[2] = {-1, -1};
  std::string terminal_name;
  if (options.controlling_terminal) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0) {
      terminal_name = ptsname(terminal);
    }
    if (terminal_name.empty() || pipe2(status_ends, O_CLOEXEC) != 0) {
      for (int fd : {output_ends[0], output_ends[1], terminal}) close(fd);
      return std::nullopt;
    }
  }

  const StartSignals signals{build.sigchld_ignored, options.terminate_blocked};
  pid_t pid = fork();
  if (pid == 0) {
    if (options.controlling_terminal) {
      BecomeTerminalSession(output_ends[1], terminal_name.c_str(), status_ends[1],
                            directory.c_str(), signals, argv.data(), envp.data());
    }
    if (options.hangup_after_fork && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    BecomeCommand(output_ends[1], open("/dev/null", O_RDONLY), directory.c_str(), signals,
                  argv.data(), envp.data());
  }
  close(output_ends[1]);
  if (status_ends[1] >= 0) close(status_ends[1]);
  if (pid < 0) {
    for (int fd : {output_ends[0], terminal, status_ends[0]}) close(fd);
    return std::nullopt;
  }
  if (options.hangup_after_fork && !options.controlling_terminal && !HangUpFirstFork(pid)) {
    kill(pid, SIGKILL);
    WaitForExit(pid, std::chrono::seconds(5));
    close(output_ends[0]);
    return std::nullopt;
  }
  return std::optional<Launched>(std::in_place, pid, output_ends[0], terminal, status_ends[0]);
}

std::optional<int> WaitForExit(pid_t pid, Clock::duration timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid) return status;
    if (result < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<std::string> ReadUntilEnd(int fd, Clock::duration timeout) {
  auto deadline = Clock::now() + timeout;
  std::string text;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    ssize_t length = read(fd, buffer, sizeof buffer);
    if (length == 0) return text;
    if (length < 0 && errno != EINTR) return std::nullopt;
    if (length > 0) text.append(buffer, static_cast<size_t>(length));
  }
}

bool WaitUntil(const std::function<bool()>& condition, Clock::duration timeout) {
  auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::string ReadProcFile(pid_t pid, const char* name) {
  // Plain reads: a process may end between open and read, which a stream reports by throwing.
  std::string text;
  int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1024];
  for (ssize_t length; (length = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(length));
  }
  close(fd);
  return text;
}

std::optional<ProcessStatus> ReadProcessStatus(pid_t pid) {
  const std::string text = ReadProcFile(pid, "stat");
  // The command name in parentheses may itself hold blanks and parentheses.
  auto name_end = text.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(name_end + 1));
  ProcessStatus status{};
  if (!(fields >> status.state >> status.parent >> status.process_group >> status.session >>
        status.terminal)) {
    return std::nullopt;
  }
  return status;
}

bool IsRunning(pid_t pid) {
  auto status = ReadProcessStatus(pid);
  return status && status->state != 'Z' && status->state != 'X' && status->state != 'T' &&
         status->state != 't';
}

bool IsStopped(pid_t pid) {
  auto status = ReadProcessStatus(pid);
  return status && status->state == 'T';
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = std::stoi(name);
    auto status = ReadProcessStatus(pid);
    if (status && status->parent == parent) children.push_back(pid);
  }
  return children;
}

std::map<int, std::string> OpenDescriptors(pid_t pid) {
  std::map<int, std::string> descriptors;
  std::error_code error;
  const std::filesystem::path directory = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    descriptors[std::stoi(entry.path().filename().string())] =
        std::filesystem::read_symlink(entry.path(), error).string();
  }
  return descriptors;
}

void EndAllChildren() {
  for (int round = 0; round < 20; ++round) {
    std::vector<pid_t> children = ChildrenOf(getpid());
    if (children.empty()) return;
    for (pid_t child : children) kill(child, SIGKILL);
    for (pid_t child : children) WaitForExit(child, 5s);
  }
}

}  // namespace revivd_test
