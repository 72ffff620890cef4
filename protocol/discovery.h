// Finding the devices that answer on each local interface.
#pragma once

#include "protocol/device_table.h"
#include "protocol/net_session.h"

namespace quenby {

inline constexpr int kDiscoveryPolls = 32;
inline constexpr std::chrono::milliseconds kDiscoverySendPause{50};
inline constexpr std::chrono::milliseconds kDiscoveryPollPause{20};

// Empties `devices` and refills it from the answers of every interface, in interface order.
// A filter of 0 accepts every type (or subtype) byte of an extended reply; plain replies are
// taken whatever the filters.
void DiscoverDevices(NetSession& session, DeviceTable& devices, int type_filter,
                     int subtype_filter);

}  // namespace quenby
