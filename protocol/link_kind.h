// What the system says of an interface's link, read into a LinkKind, and how long a listening on
// it waits for late answers, from the kind and from what the run has heard.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "protocol/socket_layer.h"

namespace quenby {

// Linux: the interface's flags and its entry in sysfs, with what stands below it.
struct LinuxLinkFacts {
  bool listed = false;   // the card has a folder in /sys/class/net
  bool running = false;  // IFF_RUNNING: the link is up (a carrier)
  bool point_to_point = false;
  // The card or a device below it (a bridge's port, a VLAN's or macvlan's lower device, a
  // bond's slave) holds `wireless` or `phy80211`.
  bool wireless = false;
  // The card or a device below it is a TAP: a layer-2 tunnel whose far end may be a whole LAN,
  // as late as the path to it.
  bool layer2_tunnel = false;
};
LinkKind LinkKindOf(const LinuxLinkFacts& facts);

// Reads `listed`, `wireless` and `layer2_tunnel` of `card` from `net_folder` (/sys/class/net on a
// real system), following the devices below it (`brif/`, `lower_*`, `bonding/slaves`).
LinuxLinkFacts ReadSysfsLink(const std::filesystem::path& net_folder, const std::string& card,
                             bool running, bool point_to_point);

// Windows: an adapter's IfType, whether its OperStatus is up, its physical medium and whether it
// is a card rather than a virtual adapter (a TAP, a bridge), with the adapters below it where
// the interface stack names them.
struct AdapterFacts {
  std::uint32_t if_type = 0;
  bool up = false;
  std::uint32_t physical_medium = 0;  // NDIS_PHYSICAL_MEDIUM; 0: the system does not say
  bool hardware = true;
  std::vector<AdapterFacts> lower;
};
LinkKind LinkKindOf(const AdapterFacts& facts);

// What a run has heard on one interface so far.
enum class AnswersHeard {
  Nothing,
  AtOnce,    // an answer within kPromptAnswer of the first request
  OnlyLate,  // answers, none of them at once
};

// Whether a listening on an interface may end kPromptAnswer after its last request instead of
// waiting kLateAnswer for late answers. A link that is down or point to point costs no wait;
// Wi-Fi, which holds the group's datagrams for a sleeping station until its next beacon, always
// waits. Otherwise the run's evidence decides: an interface that answered at once may end
// early, one that answered only late is waited for, and one that heard nothing may end early
// only when another interface of the run answered at once (the PC's own path is then quick);
// otherwise all its devices may be late.
bool MayEndEarly(LinkKind link, AnswersHeard heard, bool another_answered_at_once);

}  // namespace quenby
