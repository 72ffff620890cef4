#include "cli/device_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/device_output.h"
#include "cli/firewall_hint.h"
#include "protocol/dotted_quad.h"
#include "protocol/printable_text.h"

namespace quenby {

bool LooksLikeAddress(std::string_view text) {
  const bool digits_and_dots = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  });
  return digits_and_dots || ParseDottedQuad(text) == 1;
}

CheckedAddress CheckDeviceOrName(const std::string& text) {
  if (text.empty()) return {{}, "--device '': an empty name or address"};
  return LooksLikeAddress(text) ? CheckDeviceOption(text) : CheckedAddress{text, {}};
}

namespace {

bool SameButCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "; 'NAS-ONE' at 10.77.1.10 differs only in case (names match exactly)", naming each device
// (the first eight) whose name differs from `name` only in case: the user may have mistyped it.
std::string OtherCase(const DeviceTable& devices, std::string_view name) {
  std::string said;
  int count = 0;
  for (const DeviceRecord& record : devices.records())
    if (SameButCase(record.name, name) && count++ < 8)
      said += (said.empty() ? "; " : ", ") + Quoted(record.name) + " at " + record.ip;
  if (count == 0) return said;
  return said + (count > 8 ? " and more" : "") + (count == 1 ? " differs" : " differ") +
         " only in case (names match exactly)";
}

}  // namespace

NamedDevice ChooseNamedDevice(const std::vector<DeviceRecord>& answers, const DeviceTable& heard,
                              std::string_view name) {
  std::vector<std::string> addresses;
  for (const DeviceRecord& record : answers)
    if (record.name == name &&
        std::find(addresses.begin(), addresses.end(), record.ip) == addresses.end())
      addresses.push_back(record.ip);
  const std::string quoted = Quoted(std::string(name));
  if (addresses.empty() && heard.count() == 0)
    return {3,
            {},
            "no device named " + quoted +
                " answered discovery, nor did any other: " + kNoDeviceFirewallHint};
  if (addresses.empty())
    return {3, {}, "no device named " + quoted + " answered discovery" + OtherCase(heard, name)};
  if (addresses.size() == 1) return {0, addresses.front(), {}};
  std::string listed;
  for (const std::string& address : addresses) listed += (listed.empty() ? "" : ", ") + address;
  return {2,
          {},
          "devices at several addresses are named " + quoted + ": " + listed +
              "; choose one with --device ADDRESS"};
}

}  // namespace quenby
