// The checks Apply makes on the LAN panel's three address controls before anything is sent:
// each octet by itself against its range, first to fourth. quenbyctl's set-static makes them too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace quenby {

using Octets = std::array<std::uint8_t, 4>;

// Apply refuses this IP address before it checks the octets.
inline constexpr Octets kLoopbackAddress{127, 0, 0, 1};
inline constexpr const char* kLoopbackMessage = "IP address input error. Please try again.";

enum class AddressField { IpAddress, Netmask, Gateway };

struct OctetFault {
  int octet;            // 0 to 3 from the left: the field that gets the keyboard focus
  const char* message;  // shown with the caption "Error" and the information icon
};

// The first octet that breaks its rule, or none. A blank gateway control passes without
// further checks; the other controls' blankness is decided before they are checked.
std::optional<OctetFault> CheckAddress(AddressField field, const Octets& octets, bool blank);

}  // namespace quenby
