#include "cli/move_confirmation.h"

#include <algorithm>

#include "protocol/discovery.h"

namespace quenby {

std::optional<DeviceRecord> DiscoverDeviceById(NetSession& session, DeviceTable& devices,
                                               int type_filter, int subtype_filter,
                                               const std::array<std::uint8_t, 6>& device_id) {
  for (int discovery = 0; discovery < kConfirmationDiscoveries; ++discovery) {
    DiscoverDevicesAtOnce(session, devices, type_filter, subtype_filter);
    const auto& records = devices.records();
    const auto found =
        std::find_if(records.begin(), records.end(),
                     [&](const DeviceRecord& record) { return record.key.device_id == device_id; });
    if (found != records.end()) return *found;
  }
  return std::nullopt;
}

bool ShowsMove(const DeviceRecord& seen, std::string_view new_ip) {
  return new_ip.empty() ? seen.dhcp == "1" : seen.ip == new_ip;
}

}  // namespace quenby
