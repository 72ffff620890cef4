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

// A discovery that misses the device is tried again, this many discoveries in all: on a lossy
// LAN one may lose every request or answer, and a move must not be reported lost for that.
inline constexpr int kConfirmationDiscoveries = 3;

// Discovers the devices on every interface at once, as `discover --fast` does, until the device
// with that id has answered, at most kConfirmationDiscoveries times; returns its first record,
// none when it did not answer. `devices` holds every device the last discovery found.
std::optional<DeviceRecord> DiscoverDeviceById(NetSession& session, DeviceTable& devices,
                                               int type_filter, int subtype_filter,
                                               const std::array<std::uint8_t, 6>& device_id);

// True when the device, as discovery saw it, shows the change asked for: at `new_ip` for a
// static address, its DHCP client on for DHCP (`new_ip` empty).
bool ShowsMove(const DeviceRecord& seen, std::string_view new_ip);

}  // namespace quenby
