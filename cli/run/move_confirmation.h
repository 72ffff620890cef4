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

// A search that misses the device is tried again, this many searches in all: on a lossy LAN one
// may lose every request or answer, and a move must not be reported lost for that.
inline constexpr int kConfirmationSearches = 3;

// Searches every interface at once for the device with that id, each search asking until it
// answered (at most kAtOnceBudget), at most `searches` times; returns its record at its lowest
// interface, none when it did not answer. `devices` holds what the last search heard.
std::optional<DeviceRecord> DiscoverDeviceById(NetSession& session, DeviceTable& devices,
                                               int type_filter, int subtype_filter,
                                               const std::array<std::uint8_t, 6>& device_id,
                                               int searches = kConfirmationSearches);

// The change asked for: a static address with its netmask and gateway (the gateway empty for
// none), or DHCP (`ip` empty).
struct AskedMove {
  std::string_view ip;
  std::string_view netmask;
  std::string_view gateway;
};

// True when the device, as discovery saw it, shows the change asked for: at its new address,
// netmask and gateway, all three, for a static address (a lost request to change only the
// netmask leaves the address as asked); its DHCP client on for DHCP.
bool ShowsMove(const DeviceRecord& seen, const AskedMove& asked);

}  // namespace quenby
