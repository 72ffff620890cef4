// revivd: keeps one program running. It turns itself into a background daemon, starts the
// program, waits for it to end and starts it again, for ever. Only the C library is used, so the
// device build links statically against musl.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
  // Line by line, so that a child never inherits buffered daemon text and its own lines are
  // written before exec replaces it.
  setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

  // Both C libraries give signal() restarting semantics: the handler stays, the signal is
  // blocked while it runs, and an interrupted waitpid is restarted.
  signal(SIGHUP, handle_signal);
  signal(SIGTERM, handle_signal);
}

pid_t spawn_child(char** vector) {
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    exit(1);
  }
  if (pid == 0) {
    printf("Child PID is %ld\n", static_cast<long>(getpid()));
    printf("Executing %s\n", vector[0]);
    execvp(vector[0], vector);
    perror("Failed to execute program");
    // _exit: the daemon's exit-time work is not the child's to run.
    _exit(1);
  }
  return pid;
}

void wait_child(pid_t pid) {
  for (;;) {
    int status;
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      perror("waitpid");
      exit(1);
    }
    if (WIFEXITED(status)) {
      printf("exited, status=%d\n", WEXITSTATUS(status));
      return;
    }
    if (WIFSTOPPED(status)) {
      // A stopped child is still the one running; wait for it again.
      printf("stopped by signal %d\n", WSTOPSIG(status));
      continue;
    }
    printf("killed by signal %d\n", WTERMSIG(status));
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) {
    printf("Usage: revivd exe [args]\n");
    return 1;
  }
  daemonize();
  for (;;) wait_child(spawn_child(argv + 1));
}
