#include "cli/output/no_answer.h"

#include <array>
#include <cstdio>
#include <utility>

#include "cli/terminal/run_end.h"

namespace quenby {
namespace {

using enum Operation;

constexpr std::array<std::pair<Operation, std::string_view>, 16> kAsked{{
    {Login, "the administrator login"},
    {QueryVolumes, "its volumes"},
    {QueryWorkgroup, "its workgroup"},
    {QueryCodepage, "its code page"},
    {QuerySharename, "its share name"},
    {QueryIdeok, "its disk status"},
    {QueryBtFirmware, "its BitTorrent support"},
    {QueryDomain, "its domain"},
    {SetStaticAddress, "its new static address"},
    {SetDhcp, "to switch to DHCP"},
    {SetParam5, "parameter 5"},
    {SetWorkgroup, "its new workgroup"},
    {SetCodepage, "its new code page"},
    {SetAccessMode, "the write access"},
    {SendControl, "the control word"},
    {NotifyAddOn, "the add-on installed"},
}};

}  // namespace

std::string_view AskedOf(Operation operation) {
  for (const auto& [row, asked] : kAsked)
    if (row == operation) return asked;
  return {};
}

std::string LongestWait(Operation operation) {
  const auto ms = UnansweredWorstCase(ProfileOf(operation)).count();
  return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

std::optional<Operation> OperationNamed(std::string_view name) {
  for (const auto& [row, asked] : kAsked)
    if (ProfileOf(row).name == name) return row;
  return std::nullopt;
}

std::string DidNotAnswer(Operation operation) {
  return "the device did not answer " + std::string(ProfileOf(operation).name) + " (" +
         std::string(AskedOf(operation)) + ")";
}

nlohmann::json NoAnswerJson(const std::string& message, const std::string& device,
                            Operation asked) {
  return {{"error", message},
          {"device", device.empty() ? nlohmann::json() : nlohmann::json(device)},
          {"no_answer", true},
          {"asked", ProfileOf(asked).name}};
}

int FailNoAnswer(const std::string& message, Operation asked, bool json,
                 const std::string& device) {
  EndRun([&] {
    std::fprintf(stderr, "quenbyctl: %s\n", message.c_str());
    if (json) std::fputs(JsonLine(NoAnswerJson(message, device, asked)).c_str(), stdout);
  });
  return kNoAnswerStatus;
}

}  // namespace quenby
