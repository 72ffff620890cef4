// Finding the devices that answer on each local interface.
#pragma once

#include "protocol/device_table.h"
#include "protocol/net_session.h"

namespace quenby {

inline constexpr int kDiscoveryPolls = 32;
inline constexpr std::chrono::milliseconds kDiscoverySendPause{50};
inline constexpr std::chrono::milliseconds kDiscoveryPollPause{20};
// Receive errors are not among the polls, so a host streaming datagrams too long to read could
// hold an interface's listening for ever: past twice its longest it ends.
inline constexpr std::chrono::milliseconds kDiscoveryListenCeiling =
    2 * (kDiscoveryPolls * kPollWait + (kDiscoveryPolls - 1) * kDiscoveryPollPause);

// Empties `devices` and refills it from the answers of every interface, in interface order.
// A filter of 0 accepts every type (or subtype) byte of an extended reply; plain replies are
// taken whatever the filters.
void DiscoverDevices(NetSession& session, DeviceTable& devices, int type_filter,
                     int subtype_filter);

}  // namespace quenby
