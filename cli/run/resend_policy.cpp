#include "cli/run/resend_policy.h"

#include <array>
#include <utility>

namespace quenby {
namespace {

using enum Operation;

constexpr std::array<std::pair<Operation, bool>, 16> kMayResend{{
    {Login, true},
    {QueryVolumes, true},
    {QueryWorkgroup, true},
    {QueryCodepage, true},
    {QuerySharename, true},
    {QueryIdeok, true},
    {QueryBtFirmware, true},
    {QueryDomain, true},
    {SetStaticAddress, true},
    {SetDhcp, true},
    {SetParam5, true},
    {SetWorkgroup, true},
    {SetCodepage, true},
    {SetAccessMode, true},
    {SendControl, false},
    {NotifyAddOn, false},
}};

}  // namespace

bool MayResend(Operation operation) {
  for (const auto& [row, may] : kMayResend)
    if (row == operation) return may;
  return false;
}

Resend ResendFor(Operation operation, std::optional<int> tries) {
  if (tries) return {kTryInterval, *tries, true, true};
  // Every failed attempt lasts at least a pause, so the wait holds no more tries than attempts.
  return {kTryInterval, MayResend(operation) ? ProfileOf(operation).attempt_limit + 1 : 1, true,
          true};
}

}  // namespace quenby
