#include "cli/device_name.h"

#include <algorithm>
#include <vector>

#include "protocol/discovery.h"
#include "protocol/dotted_quad.h"
#include "protocol/printable_text.h"

namespace quenby {

bool LooksLikeAddress(std::string_view text) {
  const bool digits_and_dots = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  });
  return digits_and_dots || ParseDottedQuad(text) == 1;
}

NamedDevice ChooseNamedDevice(const DeviceTable& devices, std::string_view name) {
  std::vector<std::string> addresses;
  for (const DeviceRecord& record : devices.records())
    if (record.name == name) addresses.push_back(record.ip);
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

NamedDevice FindNamedDevice(NetSession& session, DeviceTable& devices, int type_filter,
                            int subtype_filter, std::string_view name) {
  DiscoverDevicesAtOnce(session, devices, type_filter, subtype_filter, true);
  return ChooseNamedDevice(devices, name);
}

}  // namespace quenby
