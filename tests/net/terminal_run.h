// Running quenbyctl on a pseudo-terminal of the test's own, as a user at a terminal runs it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/net/net_fixture.h"

namespace quenby::test {

// What a run on a terminal showed, and whether the terminal echoes once it has ended.
struct TerminalRun {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // the signal that ended it, if one did
  std::string shown;
  bool echo_after = false;
};

// quenbyctl ARGS... on the bed's PC with a pseudo-terminal as its standard input, output and
// error, and no QUENBY_PASSWORD; `typed` and a line end are typed once the prompt shows;
// `interrupt` is sent once `interrupt_when` says so of what has shown: SIGINT typed as Ctrl-C, as
// a user does, the others sent with kill.
inline TerminalRun OnTerminal(const lanbed::LanBed& bed, const std::vector<std::string>& arguments,
                              const std::string& typed = {},
                              const std::function<bool(const std::string&)>& interrupt_when = {},
                              int interrupt = SIGINT) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> command{Program("quenbyctl")};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command = bed.PcCommand(command);
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int terminal = -1, program_side = -1;
  TerminalRun run;
  if (openpty(&terminal, &program_side, nullptr, nullptr, nullptr) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("QUENBY_PASSWORD");
    close(terminal);
    if (login_tty(program_side) == 0) execvp(argv[0], argv.data());
    _exit(127);
  }
  // The test keeps the program's side open too, so that the terminal outlives the program and
  // its settings can be read after it.
  const auto give_up = Clock::now() + std::chrono::seconds(30);
  bool typed_yet = typed.empty();
  bool interrupt_when_done = false;
  int status = 0;
  for (bool ended = false; !ended;) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    pollfd ready{terminal, POLLIN, 0};
    while (poll(&ready, 1, ended ? 0 : 50) > 0) {
      char bytes[512];
      const ssize_t got = read(terminal, bytes, sizeof bytes);
      if (got <= 0) break;
      run.shown.append(bytes, static_cast<std::size_t>(got));
    }
    if (!typed_yet && run.shown.find("Password for") != std::string::npos) {
      const std::string line = typed + "\n";
      typed_yet = write(terminal, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    if (!ended && !interrupt_when_done && interrupt_when && interrupt_when(run.shown)) {
      if (interrupt == SIGINT)
        interrupt_when_done = write(terminal, "\x03", 1) == 1;
      else
        interrupt_when_done = kill(pid, interrupt) == 0;
    }
    if (!ended && Clock::now() > give_up) kill(pid, SIGKILL);
  }
  termios settings{};
  run.echo_after = tcgetattr(program_side, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  close(terminal);
  close(program_side);
  return run;
}

}  // namespace quenby::test
