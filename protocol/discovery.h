// Finding the devices that answer on each local interface.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/device_table.h"
#include "protocol/link_kind.h"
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

// The command line's discoveries. They send the same Discover request and choose replies as
// DiscoverDevices does, but on every interface at once, and listen to all of them together in
// rounds of one read of every waiting socket and a pause of kAtOnceRound. Every bound is read
// on the clock, however long its pauses last.
//
// A lost request or answer costs a round, not a device: the request goes out kListingSends
// times, kSendEvery apart (a search for one device goes on sending every kSearchSendEvery until
// it answers). An answer within kPromptAnswer of the first request marks an interface's LAN
// prompt. Elsewhere answers may come as late as kLateAnswer after their request (Wi-Fi holds
// multicast for a sleeping station until its next beacon; a wired LAN has devices behind Wi-Fi
// bridges and busy disks), and the listening waits for them unless every interface may end
// early (MayEndEarly: a link down or point to point costs no wait, Wi-Fi always waits, an
// interface that heard nothing ends early only beside one that answered at once).
inline constexpr std::chrono::milliseconds kAtOnceRound{5};
inline constexpr std::chrono::milliseconds kSendEvery{40};
inline constexpr int kListingSends = 6;
inline constexpr std::chrono::milliseconds kSearchSendEvery{150};
inline constexpr std::chrono::milliseconds kPromptAnswer{30};
inline constexpr std::chrono::milliseconds kLateAnswer{350};
inline constexpr std::chrono::milliseconds kAtOnceQuiet{150};
// How long a search listens on after the device answered, for another device at its address or
// the same device on a lower interface, when the device answered within kPromptAnswer and every
// interface may end early (MayEndEarly; kLateAnswer otherwise):
// as long again as the device's answer took to be read, since both heard the same request, but at
// least kTwinWaitFloor and at most kTwinWait.
inline constexpr std::chrono::milliseconds kTwinWaitFloor{3};
inline constexpr std::chrono::milliseconds kTwinWait{10};
constexpr std::chrono::milliseconds TwinWaitAfter(std::chrono::milliseconds answer_took) {
  return std::clamp(answer_took, kTwinWaitFloor, kTwinWait);
}
inline constexpr std::chrono::milliseconds kAtOnceBudget{1040};
// At most this many records per interface, whatever a LAN (or a host faking ever new addresses)
// answers.
inline constexpr int kMaxRecordsPerInterface = 1024;

// Lists what DiscoverDevices lists, in its order (interface by interface, each in the order its
// replies came, the first answer for an address winning), and reads at most kDiscoveryPolls
// datagrams per interface as it does, repeated answers of a device already heard there aside;
// with `all`, every device heard, up to kMaxRecordsPerInterface. It ends once every request has
// had its time to be answered (kPromptAnswer after the last when every interface may end early,
// as MayEndEarly decides; kLateAnswer otherwise) and kAtOnceQuiet has passed in which no new device
// answered, or at kAtOnceBudget.
void DiscoverDevicesAtOnce(NetSession& session, DeviceTable& devices, int type_filter,
                           int subtype_filter, bool all = false);

// What a search for one device looks for: a device at an address, with an id, of a name, or
// any of them together.
struct WantedDevice {
  std::string ip;                                        // empty: at any address
  std::optional<std::array<std::uint8_t, 6>> device_id;  // none: any id
  // When not empty, the search also notes whoever answers for this address, for as long as it
  // listens for the wanted device's twins.
  std::string also_ip;
  // For a command that changes the device: the search must hear what a listing would hear on
  // the interfaces below the one the device answered on.
  bool to_change = false;
  std::optional<std::string> name = std::nullopt;  // none: of any name
};

// What a search heard: the answers of wanted devices and those for `also_ip`, each one per
// interface and device id, in the order of the interfaces.
struct DeviceSearch {
  std::vector<DeviceRecord> wanted;  // empty when none answered within kAtOnceBudget
  std::vector<DeviceRecord> at_also_ip;
  // From the first request to the wanted device's first answer: the longest its answer took.
  std::chrono::milliseconds answer_took{0};
};

// Ends TwinWaitAfter(its answer's time) after the wanted device first answered, or at
// kAtOnceBudget, as long as a plain discovery gives an interface's answers. With `to_change`, it
// listens on as long as for a twin in a listing: kLateAnswer after the answer unless every
// interface may end early and the device itself answered within kPromptAnswer of the first
// request, and, while the device was heard only above interface 0, until a
// listing would end; and for whoever answers for `also_ip`, kLateAnswer after the answer unless
// no link can carry a late answer. `devices` holds what DiscoverDevicesAtOnce would list
// from the answers heard, with the wanted device at its lowest interface, kept whatever the cap
// on records.
DeviceSearch DiscoverDevice(NetSession& session, DeviceTable& devices, int type_filter,
                            int subtype_filter, const WantedDevice& wanted);

// The one device the answers come from, at its lowest interface; none when no device answered
// or devices of different ids did.
const DeviceRecord* OneDevice(const std::vector<DeviceRecord>& answers);

// After DiscoverDevice: the other devices' answers that are still queued or on their way to the
// receive socket of `iface` are read and dropped until a round passes with none, within
// kAtOnceBudget. On a LAN of hundreds of devices they would otherwise fill the socket's queue,
// and the answer to the operation that follows would find no room. Returns how many it read.
int DrainAfterDiscovery(NetSession& session, int iface);

// After a listing (DiscoverDevices, DiscoverDevicesAtOnce without `all`): how many devices, by
// address, answered but are not in `devices`, read from what is still queued on every
// interface's receive socket, without waiting. These are the answers past the datagrams a
// listing reads; those that come later than the listing's end are not counted.
int CountUnlistedAnswers(NetSession& session, const DeviceTable& devices, int type_filter,
                         int subtype_filter);

}  // namespace quenby
