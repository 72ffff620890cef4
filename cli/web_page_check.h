// The Configuration button's check that a device still answers, from the command line: one HTTP
// connection attempt on a worker thread, waited for as the window waits, and what to tell the
// user when the page did not answer.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "host/web_page_access.h"

namespace quenby {

// How the device at `ip` (dotted text) met an HTTP connection attempt; may take long.
using HttpAnswer = std::function<HttpReach(const std::string& ip)>;

// Starts `answers` for `ip` on a worker thread and looks at its verdict at most three times, at
// the start and after each of two steps, as the window does: kAnswered only when the device
// answered by the last look, kSilent when the attempt had not ended by then. A step ends early
// once the verdict is in, so an answer is never slept past; a worker still trying after the
// last look is left to end by itself and decides nothing.
HttpReach DeviceReach(const std::string& ip, HttpAnswer answers,
                      std::chrono::milliseconds step = kReachStep);

// Why the page of `device`, found on the interface of `local_ip`, did not answer, said for the
// user; `route_problem` is what the route check says of that interface (empty: no problem),
// named for any cause but a refusal.
std::string WebPageFailure(HttpReach reach, const std::string& device, const std::string& local_ip,
                           const std::string& route_problem);

}  // namespace quenby
