// Finding the devices that answer on each local interface.
#pragma once

#include <string_view>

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

// The command line's discoveries: the same two Discover requests per interface and the same
// choice of replies, but sent on every interface at once and listened to on all of them
// together, in rounds of one poll per waiting socket and a pause of kAtOnceRound. They take at
// most kAtOnceBudget, one interface's listening time in DiscoverDevices.
inline constexpr std::chrono::milliseconds kAtOnceRound{5};
inline constexpr std::chrono::milliseconds kAtOnceQuiet{150};
inline constexpr std::chrono::milliseconds kAtOnceBudget{1040};

// Lists what DiscoverDevices lists, in its order (interface by interface, each in the order its
// replies came, the first answer for an address winning), and reads at most kDiscoveryPolls
// datagrams per interface as it does; but ends once kAtOnceQuiet has passed in which no new
// device answered. A device that answers later than that is not listed.
void DiscoverDevicesAtOnce(NetSession& session, DeviceTable& devices, int type_filter,
                           int subtype_filter);

// Ends as soon as the device at `ip` has answered: true then, and `devices` holds its record
// (with the interface its answer came through first) and those of the devices heard before it.
// False when it did not answer within kAtOnceBudget.
bool DiscoverDevice(NetSession& session, DeviceTable& devices, int type_filter, int subtype_filter,
                    std::string_view ip);

// After DiscoverDevice: the other devices' answers that are still queued or on their way to the
// receive socket of `iface` are read and dropped until a round passes with none, within
// kAtOnceBudget. On a LAN of hundreds of devices they would otherwise fill the socket's queue,
// and the answer to the operation that follows would find no room. Returns how many it read.
int DrainAfterDiscovery(NetSession& session, int iface);

}  // namespace quenby
