// The Configuration button's check that a device still answers, from the command line: one HTTP
// connection attempt on a worker thread, waited for as the window waits.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace quenby {

// Whether the device at `ip` answered an HTTP connection attempt; may take long.
using HttpAnswer = std::function<bool(const std::string& ip)>;

// The window's one second between looks at the verdict.
inline constexpr std::chrono::milliseconds kReachStep{1000};

// Starts `answers` for `ip` on a worker thread and looks at its verdict at most three times, at
// the start and after each of two steps, as the window does: true only when the device answered
// by the last look. A step ends early once the verdict is in, so an answer is never slept past;
// a worker still trying after the last look is left to end by itself and decides nothing.
bool DeviceStillAnswers(const std::string& ip, HttpAnswer answers,
                        std::chrono::milliseconds step = kReachStep);

}  // namespace quenby
