#include "testbed/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace lanbed {
namespace {

std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
  out.push_back(nullptr);
  return out;
}

std::string Joined(const std::vector<std::string>& argv) {
  std::string text;
  for (const std::string& arg : argv) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// Forks a child with its output in the given files; the child gets its own process group so
// that a stop reaches whatever it started.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& out_path,
            const std::string& err_path) {
  auto args = ArgvOf(argv);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int err =
        err_path == out_path ? out : open(err_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  setpgid(pid, pid);
  return pid;
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

CommandResult Run(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  char out_template[] = "/tmp/lanbed-out-XXXXXX";
  char err_template[] = "/tmp/lanbed-err-XXXXXX";
  const int out_fd = mkstemp(out_template);
  const int err_fd = mkstemp(err_template);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("cannot make temporary files");
  close(out_fd);
  close(err_fd);

  const pid_t pid = Spawn(argv, out_template, err_template);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  CommandResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(out_template);
  result.err = ReadFile(err_template);
  unlink(out_template);
  unlink(err_template);
  return result;
}

namespace {

volatile sig_atomic_t g_attached_child = 0;
volatile sig_atomic_t g_attached_signal = 0;

// The child shares the terminal's process group, so Ctrl-C reaches it directly; a signal sent
// to this program alone is passed on.
void PassOn(int signal_number) {
  g_attached_signal = signal_number;
  if (g_attached_child > 0 && signal_number != SIGINT) kill(g_attached_child, signal_number);
}

}  // namespace

int RunAttached(const std::vector<std::string>& argv, int* interrupted,
                const AttachedRunHooks& hooks) {
  auto args = ArgvOf(argv);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  // Blocked from before the fork until the child is known, so that a signal in between waits
  // to be passed on instead of being lost.
  sigset_t passed, before_mask;
  sigemptyset(&passed);
  for (const int signal_number : signals) sigaddset(&passed, signal_number);
  sigprocmask(SIG_BLOCK, &passed, &before_mask);
  struct sigaction pass_on {};
  pass_on.sa_handler = PassOn;
  sigemptyset(&pass_on.sa_mask);
  struct sigaction before[3]{};
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &pass_on, &before[i]);
  const auto restore = [&] {
    for (int i = 0; i < 3; ++i) sigaction(signals[i], &before[i], nullptr);
    sigprocmask(SIG_SETMASK, &before_mask, nullptr);
  };
  g_attached_signal = 0;
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    restore();
    throw std::runtime_error(std::string("cannot start ") + argv.at(0) + ": " +
                             std::strerror(error));
  }
  if (pid == 0) {
    if (hooks.in_child) hooks.in_child();
    // The command starts as it would without this program: its handlers and mask; a signal
    // that came meanwhile then acts on it.
    restore();
    execvp(args[0], args.data());
    _exit(127);
  }
  if (hooks.after_fork) hooks.after_fork();
  g_attached_child = pid;
  sigprocmask(SIG_SETMASK, &before_mask, nullptr);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigprocmask(SIG_BLOCK, &passed, nullptr);
  g_attached_child = 0;
  restore();
  if (interrupted != nullptr) *interrupted = g_attached_signal;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void RunOrThrow(const std::vector<std::string>& argv) {
  const CommandResult result = Run(argv);
  if (result.exit_code != 0)
    throw std::runtime_error(Joined(argv) + " failed (" + std::to_string(result.exit_code) +
                             "): " + result.err);
}

pid_t Start(const std::vector<std::string>& argv, const std::string& log_path) {
  return Spawn(argv, log_path, log_path);
}

bool IsRunning(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

void Stop(pid_t pid, std::chrono::milliseconds grace) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace lanbed
