#include "cli/device_name.h"

#include <algorithm>
#include <vector>

#include "protocol/dotted_quad.h"
#include "protocol/printable_text.h"

namespace quenby {

bool LooksLikeAddress(std::string_view text) {
  const bool digits_and_dots = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  });
  return digits_and_dots || ParseDottedQuad(text) == 1;
}

NamedDevice ChooseNamedDevice(const std::vector<DeviceRecord>& answers, std::string_view name) {
  std::vector<std::string> addresses;
  for (const DeviceRecord& record : answers)
    if (record.name == name &&
        std::find(addresses.begin(), addresses.end(), record.ip) == addresses.end())
      addresses.push_back(record.ip);
  const std::string shown = Printable(std::string(name));
  if (addresses.empty()) return {3, {}, "no device named " + shown + " answered discovery"};
  if (addresses.size() == 1) return {0, addresses.front(), {}};
  std::string listed;
  for (const std::string& address : addresses) listed += (listed.empty() ? "" : ", ") + address;
  return {2,
          {},
          "devices at several addresses are named " + shown + ": " + listed +
              "; choose one with --device ADDRESS"};
}

}  // namespace quenby
