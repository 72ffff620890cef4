#include "cli/run/move_confirmation.h"

#include "protocol/discovery.h"

namespace quenby {

std::optional<DeviceRecord> DiscoverDeviceById(NetSession& session, DeviceTable& devices,
                                               int type_filter, int subtype_filter,
                                               const std::array<std::uint8_t, 6>& device_id,
                                               int searches) {
  const WantedDevice wanted{.ip = {}, .device_id = device_id, .also_ip = {}};
  for (int search = 0; search < searches; ++search) {
    const DeviceSearch heard =
        DiscoverDevice(session, devices, type_filter, subtype_filter, wanted);
    // One id, so the answers are the one device's, on each interface that heard it.
    if (const DeviceRecord* found = OneDevice(heard.wanted)) return *found;
  }
  return std::nullopt;
}

bool ShowsMove(const DeviceRecord& seen, const AskedMove& asked) {
  if (asked.ip.empty()) return seen.dhcp == "1";
  return seen.ip == asked.ip && seen.netmask == asked.netmask && seen.gateway == asked.gateway;
}

}  // namespace quenby
