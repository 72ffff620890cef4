#include <semaphore.h>
#include <signal.h>

#include <cerrno>
#include <thread>

#include "cli/terminal/interrupt.h"

namespace quenby {
namespace {

std::atomic<bool> pressed{false};
std::atomic<bool> caught{false};
std::atomic<bool> ending{false};  // EndRunOnCtrlC has given the run's ending
static_assert(std::atomic<bool>::is_always_lock_free, "read and set from a signal handler");
// Posted by the handler (sem_post is safe there); the ending thread waits on it.
sem_t ctrl_c;

void OnCtrlC(int) {
  if (caught.load()) {
    pressed.store(true);
  } else {
    const int saved = errno;
    sem_post(&ctrl_c);
    errno = saved;
  }
}

void Handle(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in progress returns at once.
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

const std::atomic<bool>& CtrlCPressed() {
  return pressed;
}

void CatchCtrlC() {
  pressed.store(false);
  caught.store(true);
  Handle(OnCtrlC);
}

void ReleaseCtrlC() {
  caught.store(false);
  Handle(ending.load() ? OnCtrlC : SIG_DFL);
}

void EndRunOnCtrlC(std::function<void()> end) {
  if (sem_init(&ctrl_c, 0, 0) != 0) return;  // Ctrl-C keeps ending the process at once
  std::thread([end = std::move(end)] {
    while (sem_wait(&ctrl_c) != 0 && errno == EINTR) {
    }
    end();
  }).detach();
  ending.store(true);
  Handle(OnCtrlC);
}

}  // namespace quenby
