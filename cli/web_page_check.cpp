#include "cli/web_page_check.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "host/reach_result.h"

namespace quenby {
namespace {

// What the worker and the waiting thread share; the worker keeps it alive past the wait.
struct Check {
  ReachResult result;
  std::mutex mutex;
  std::condition_variable tried;
  bool done = false;
};

}  // namespace

bool DeviceStillAnswers(const std::string& ip, HttpAnswer answers, std::chrono::milliseconds step) {
  auto check = std::make_shared<Check>();
  check->result.BeginCheck();
  std::thread([check, ip, answers = std::move(answers)] {
    const std::optional<std::uint64_t> joined = check->result.JoinCheck([] {});
    if (!joined) return;
    check->result.Store(*joined, answers(ip));
    const std::lock_guard lock(check->mutex);
    check->done = true;
    check->tried.notify_all();
  }).detach();
  return AwaitReachVerdict(check->result, [&] {
    std::unique_lock lock(check->mutex);
    check->tried.wait_for(lock, step, [&] { return check->done; });
  });
}

}  // namespace quenby
