// revivd: keeps one program running. It turns itself into a background daemon, starts the
// program, waits for it to end and starts it again, for ever. Only the C library's system calls
// are used, and no stdio, so that both builds link statically against musl and stay small.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "line_output.h"

namespace {

using revivd::write_error_line;
using revivd::write_line;
using revivd::write_number_line;

// Table size to close when the open-files limit cannot be read.
const int kFallbackTableSize = 256;

void handle_signal(int signal_number) {
  // The wait is restarted after a handler returns, so a flag would never be seen while a child
  // runs: SIGTERM ends the daemon from here. _exit is safe in a handler and leaves the child be.
  if (signal_number == SIGTERM) _exit(0);
}

int descriptor_table_size() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kFallbackTableSize;
  if (limit.rlim_cur > static_cast<rlim_t>(INT_MAX)) return INT_MAX;
  return static_cast<int>(limit.rlim_cur);
}

void daemonize() {
  // Until setsid the daemon is in the starting command's session, where a SIGHUP (its leader
  // exiting at once) would end it before its own handler is installed.
  signal(SIGHUP, SIG_IGN);
  pid_t pid = fork();
  if (pid < 0) exit(1);
  if (pid > 0) exit(0);

  setsid();
  // From the table size down, one past the last valid descriptor included.
  for (int fd = descriptor_table_size(); fd >= 0; --fd) close(fd);
  // With everything closed these become descriptors 0, 1 and 2; failures are ignored.
  open("/dev/null", O_RDWR);
  dup(0);
  dup(0);

  // Both C libraries give signal() restarting semantics: the handler stays, the signal is
  // blocked while it runs, and an interrupted waitpid is restarted.
  signal(SIGHUP, handle_signal);
  signal(SIGTERM, handle_signal);
}

pid_t spawn_child(char** vector) {
  pid_t pid = fork();
  if (pid < 0) {
    write_error_line(STDERR_FILENO, "fork");
    exit(1);
  }
  if (pid == 0) {
    write_number_line(STDOUT_FILENO, "Child PID is ", static_cast<long>(getpid()));
    const char* executing[] = {"Executing ", vector[0]};
    write_line(STDOUT_FILENO, executing, 2);
    execvp(vector[0], vector);
    write_error_line(STDERR_FILENO, "Failed to execute program");
    // _exit: the daemon's exit-time work is not the child's to run.
    _exit(1);
  }
  return pid;
}

void wait_child(pid_t pid) {
  for (;;) {
    int status;
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      write_error_line(STDERR_FILENO, "waitpid");
      exit(1);
    }
    if (WIFEXITED(status)) {
      write_number_line(STDOUT_FILENO, "exited, status=", WEXITSTATUS(status));
      return;
    }
    if (WIFSTOPPED(status)) {
      // A stopped child is still the one running; wait for it again.
      write_number_line(STDOUT_FILENO, "stopped by signal ", WSTOPSIG(status));
      continue;
    }
    write_number_line(STDOUT_FILENO, "killed by signal ", WTERMSIG(status));
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // An inherited "ignore" has the kernel reap the children itself, and the wait after a run's
  // end would fail.
  signal(SIGCHLD, SIG_DFL);
  // An inherited mask would hold SIGTERM back from the daemon and hand it on to every child, so
  // that the device's shutdown could end neither.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (argc <= 1) {
    const char* usage = "Usage: revivd exe [args]";
    write_line(STDOUT_FILENO, &usage, 1);
    return 1;
  }
  daemonize();
  for (;;) wait_child(spawn_child(argv + 1));
}
