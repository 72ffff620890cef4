#include "cli/run_end.h"

#include <cstdio>

namespace quenby {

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
  if (!json) return;
  const nlohmann::json error = {
      {"error", message}, {"device", device.empty() ? nlohmann::json() : nlohmann::json(device)}};
  std::fputs(JsonLine(error).c_str(), stdout);
}

int Fail(int status, const std::string& message, bool json, const std::string& device) {
  EndRun([&] { PrintFailure(message, json, device); });
  return status;
}

}  // namespace quenby
