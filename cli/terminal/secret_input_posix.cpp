#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "cli/run_end.h"
#include "cli/terminal/secret_input.h"

namespace quenby {
namespace {

termios g_saved{};
std::atomic<bool> g_quiet{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

// The signals that end a run at its prompt: Ctrl-C, a kill, the terminal closing.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_before[std::size(kEndingSignals)];

// Set when a signal at the prompt went on to a handler of the run's (its Ctrl-C ending), which
// ends the process with what the run knows: the line read cut short by it is no password.
std::atomic<bool> g_handed_on{false};

// Async-signal-safe: tcsetattr, write, sigaction and raise. The signal then goes to what handled
// it before the prompt: the run's Ctrl-C ending, which prints its report (the JSON object too),
// or the default end.
void GiveBackAndEnd(int signal_number) {
  if (g_quiet.exchange(false)) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    [[maybe_unused]] const ssize_t ended = write(STDERR_FILENO, "\n", 1);
  }
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] != signal_number) continue;
    const struct sigaction& before = g_before[i];
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) g_handed_on = true;
    sigaction(signal_number, &before, nullptr);
  }
  raise(signal_number);
}

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = GiveBackAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals) sigaddset(&action.sa_mask, signal_number);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &action, &g_before[i]);
}

void ReleaseEndingSignals() {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &g_before[i], nullptr);
}

}  // namespace

std::optional<std::string> ReadSecretLine(std::string_view prompt) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) return ReadInputLine();
  // Echo goes off, and is noted as off, within the run: an end by the deadline, which puts it
  // back, comes before both or after both. After the end, the process is leaving anyway. It is
  // noted before it goes off, so that a signal in between still puts it back.
  const bool asked = TheRunGate().WhileRunning([&] {
    CatchEndingSignals();
    termios quiet = g_saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    g_quiet = true;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    // Only now, so that nothing typed at the prompt is shown or flushed away.
    std::fprintf(stderr, "%.*s", static_cast<int>(prompt.size()), prompt.data());
  });
  std::optional<std::string> line = ReadInputLine();
  // The read was cut by the signal: the run's ending is on its way and ends the process.
  while (g_handed_on) pause();
  if (asked)
    TheRunGate().WhileRunning([] {
      RestoreTerminal();
      ReleaseEndingSignals();
    });
  return line;
}

void RestoreTerminal() {
  if (!g_quiet.exchange(false)) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  std::fputc('\n', stderr);
}

}  // namespace quenby
