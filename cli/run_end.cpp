#include "cli/run_end.h"

#include <cstdio>

namespace quenby {
namespace {

nlohmann::json FailureJson(const std::string& message, const std::string& device) {
  return {{"error", message},
          {"device", device.empty() ? nlohmann::json() : nlohmann::json(device)}};
}

}  // namespace

bool RunGate::End(const std::function<void()>& print) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ended_) return false;
  ended_ = true;
  print();
  std::fflush(stdout);
  std::fflush(stderr);
  return true;
}

bool RunGate::WhileRunning(const std::function<void()>& step) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ended_) return false;
  step();
  return true;
}

void RunGate::ReportCutWith(CutReport report) {
  std::lock_guard<std::mutex> lock(mutex_);
  cut_report_ = std::move(report);
}

std::optional<int> RunGate::EndCut(RunCut cut, const std::string& message, bool json,
                                   const std::string& device, const std::function<void()>& before) {
  int status = CutStatus(cut);
  const bool ended = End([&] {
    if (before) before();
    if (cut_report_) {
      status = cut_report_(cut, message);
      return;
    }
    std::fprintf(stderr, "quenbyctl: %s\n", message.c_str());
    if (!json) return;
    nlohmann::json error = FailureJson(message, device);
    if (cut == RunCut::CtrlC) error["interrupted"] = true;
    std::fputs(JsonLine(error).c_str(), stdout);
  });
  if (!ended) return std::nullopt;
  return status;
}

int CutStatus(RunCut cut) {
  return cut == RunCut::CtrlC ? 130 : 1;
}

RunGate& TheRunGate() {
  static RunGate gate;
  return gate;
}

bool EndRun(const std::function<void()>& print) {
  return TheRunGate().End(print);
}

std::string JsonLine(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void PrintFailure(const std::string& message, bool json, const std::string& device) {
  std::fprintf(stderr, "quenbyctl: %s\n", message.c_str());
  if (json) std::fputs(JsonLine(FailureJson(message, device)).c_str(), stdout);
}

int Fail(int status, const std::string& message, bool json, const std::string& device) {
  EndRun([&] { PrintFailure(message, json, device); });
  return status;
}

}  // namespace quenby
