// After an address change that got no answer: the device is looked for by its id, so that a
// move is reported done only when it was answered or seen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/device_table.h"
#include "protocol/net_session.h"

namespace quenby {

// Discovers the devices on every interface at once, as `discover --fast` does, and returns the
// first record of the device with that id; none when it did not answer. `devices` holds every
// device found.
std::optional<DeviceRecord> DiscoverDeviceById(NetSession& session, DeviceTable& devices,
                                               int type_filter, int subtype_filter,
                                               const std::array<std::uint8_t, 6>& device_id);

// True when the device, as discovery saw it, shows the change asked for: at `new_ip` for a
// static address, its DHCP client on for DHCP (`new_ip` empty).
bool ShowsMove(const DeviceRecord& seen, std::string_view new_ip);

}  // namespace quenby
