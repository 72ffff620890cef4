// The end of one quenbyctl run: its result or its error, or the deadline's error, whichever
// comes first. Whatever comes later prints nothing, so that a result and a timeout never mix.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace quenby {

// Runs `print` and flushes standard output and error, unless the run has ended already; true
// when it printed.
bool EndRun(const std::function<void()>& print);

// One JSON object on one line, as every --json output is written; bytes that are no UTF-8 are
// replaced, never a reason to fail.
std::string JsonLine(const nlohmann::json& value);

// How every failure is told: one line "quenbyctl: MESSAGE" on standard error and, with --json,
// an object {"error": MESSAGE, "device": DEVICE} on standard output (DEVICE null when empty).
void PrintFailure(const std::string& message, bool json, const std::string& device);

// PrintFailure as the end of the run; returns `status`.
int Fail(int status, const std::string& message, bool json, const std::string& device = {});

}  // namespace quenby
