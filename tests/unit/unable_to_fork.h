// Running a check where fork fails: in a child of the test, as an account (nobody, when the
// test runs as root, whom the limit does not bind) that may start no other process.
#pragma once

#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace quenby::testing {

// The status `check` ends the child with (0 when it holds), 10 when there is no account to
// run it as, 11 when the limit cannot be set, -1 when the child did not end by itself.
inline int StatusWhereForkFails(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        _exit(10);
    }
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(11);
    _exit(check());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace quenby::testing
