// Silence is its own outcome: a device that did not answer is told apart from one that refused,
// by its exit status, its line ("the device did not answer QueryIdeok (its disk status)") and,
// with --json, "no_answer": true and the operation asked.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/transaction.h"

namespace quenby {

// The exit status of a run whose device did not answer.
inline constexpr int kNoAnswerStatus = 4;

// What an operation asks or tells the device, for the user ("its disk status").
std::string_view AskedOf(Operation operation);

// How long a transaction of `operation` waits at most for its answer, for the user ("1.1 s").
std::string LongestWait(Operation operation);

// The operation of that name ("SetWorkgroup"), if there is one.
std::optional<Operation> OperationNamed(std::string_view name);

// "the device did not answer QueryIdeok (its disk status)".
std::string DidNotAnswer(Operation operation);

// The failure's object with the silence's marks: "no_answer": true and "asked".
nlohmann::json NoAnswerJson(const std::string& message, const std::string& device, Operation asked);

// A run that ends because the device did not answer `asked`: `message` on standard error and,
// with --json, NoAnswerJson; returns kNoAnswerStatus.
int FailNoAnswer(const std::string& message, Operation asked, bool json, const std::string& device);

}  // namespace quenby
