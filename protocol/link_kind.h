// What the system says of an interface's link, read into a LinkKind, and what the kind says of
// the answers that may come on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "protocol/socket_layer.h"

namespace quenby {

// Linux: the interface's flags and its entry in sysfs.
struct LinuxLinkFacts {
  bool listed = false;   // the card has a folder in /sys/class/net
  bool running = false;  // IFF_RUNNING: the link is up (a carrier)
  bool point_to_point = false;
  bool wireless = false;  // its folder holds `wireless` or `phy80211`
};
LinkKind LinkKindOf(const LinuxLinkFacts& facts);

// Reads `listed` and `wireless` of `card` from `net_folder` (/sys/class/net on a real system).
LinuxLinkFacts ReadSysfsLink(const std::filesystem::path& net_folder, const std::string& card,
                             bool running, bool point_to_point);

// Windows: an adapter's IfType and whether its OperStatus is up, as GetAdaptersAddresses says.
struct AdapterFacts {
  std::uint32_t if_type = 0;
  bool up = false;
};
LinkKind LinkKindOf(const AdapterFacts& facts);

// Whether every answer on a link of this kind comes at once, so that a listening may end
// kPromptAnswer after the last request: true where the link is a cable or a tunnel (a tunnel
// carries the group only to its far end), or down; never on Wi-Fi, which holds the group's
// datagrams for a sleeping station until its next beacon; and where the system says nothing,
// only once this run has heard a prompt answer on it.
bool AnswersComeAtOnce(LinkKind link, bool heard_prompt_answer);

}  // namespace quenby
