#include "cli/terminal/run_end.h"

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
  const std::string dumped = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The C1 controls (U+0080 to U+009F, in UTF-8 0xC2 and 0x80 to 0x9F) pass the library raw, and
  // a terminal obeys them (U+009B is CSI): escaped as JSON's \u0080 to \u009f. A 0xC2 is only
  // ever a lead byte, and only strings hold bytes above 0x7F.
  std::string line;
  line.reserve(dumped.size() + 1);
  for (std::size_t at = 0; at < dumped.size(); ++at) {
    const auto next = at + 1 < dumped.size() ? static_cast<unsigned char>(dumped[at + 1]) : 0u;
    if (static_cast<unsigned char>(dumped[at]) == 0xC2 && next >= 0x80 && next <= 0x9F) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", next);
      line += escaped;
      ++at;
    } else {
      line += dumped[at];
    }
  }
  return line + "\n";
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
