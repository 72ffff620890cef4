#include "cli/run/web_page_check.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "host/reach_result.h"
#include "protocol/dotted_quad.h"

namespace quenby {
namespace {

// What the worker and the waiting thread share; the worker keeps it alive past the wait.
struct Check {
  ReachResult result;
  std::mutex mutex;
  std::condition_variable tried;
  bool done = false;
  HttpReach reach = HttpReach::kSilent;
};

// 169.254.0.0/16: the address a device gives itself when no DHCP server answers.
bool IsSelfAssigned(const std::string& ip) {
  return (HostOrder(ip) >> 16) == ((169u << 8) | 254u);
}

}  // namespace

HttpReach DeviceReach(const std::string& ip, HttpAnswer answers, std::chrono::milliseconds step) {
  auto check = std::make_shared<Check>();
  check->result.BeginCheck();
  std::thread([check, ip, answers = std::move(answers)] {
    const std::optional<std::uint64_t> joined = check->result.JoinCheck([] {});
    if (!joined) return;
    const HttpReach reach = answers(ip);
    check->result.Store(*joined, reach == HttpReach::kAnswered);
    const std::lock_guard lock(check->mutex);
    check->reach = reach;
    check->done = true;
    check->tried.notify_all();
  }).detach();
  const bool answered = AwaitReachVerdict(check->result, [&] {
    std::unique_lock lock(check->mutex);
    check->tried.wait_for(lock, step, [&] { return check->done; });
  });
  if (answered) return HttpReach::kAnswered;
  const std::lock_guard lock(check->mutex);
  // An answer that came after the last look counts for nothing, as in the window.
  return check->done && check->reach != HttpReach::kAnswered ? check->reach : HttpReach::kSilent;
}

std::string WebPageFailure(HttpReach reach, const std::string& device, const std::string& local_ip,
                           const std::string& route_problem) {
  const std::string url = "http://" + device;
  if (reach == HttpReach::kRefused)
    return "nothing listens at " + url +
           ": the device refused the connection to its web server (port 80)";
  if (IsSelfAssigned(device) && !IsSelfAssigned(local_ip))
    return url + " did not answer: " + device +
           " is a self-assigned address (the device found no DHCP server), which this PC does "
           "not reach from " +
           local_ip +
           "; give the device an address of that LAN (quenbyctl set-static), or this PC one in "
           "169.254.0.0/16";
  // A device outside the interface's subnets, whose route leaves by another interface: the
  // connection finds no way, or the device's answers find none back.
  if (!route_problem.empty())
    return url + (reach == HttpReach::kUnreachable ? " cannot be reached: " : " did not answer: ") +
           route_problem;
  switch (reach) {
    case HttpReach::kUnreachable:
      return url + " cannot be reached from " + local_ip +
             ": no route there, or nobody on the link took the address";
    case HttpReach::kNotAnswered:
      return "the device did not answer the connection to " + url +
             " (refused, or no answer within 2 s)";
    default:
      return "the device did not answer the connection to " + url +
             " within 2 s: a firewall may drop it, or its web server is busy";
  }
}

}  // namespace quenby
