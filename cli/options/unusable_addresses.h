// Addresses at which no device of a LAN can answer, and to which none may be moved: the blocks
// that name no single host, the network and broadcast addresses of a netmask, and the PC's own
// addresses. quenbyctl refuses them for --device and for set-static's --ip before anything is
// sent; the window keeps the checks of its Apply.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/address_rules.h"

namespace quenby {

// What an address is checked against besides the fixed blocks.
struct AddressSurroundings {
  std::optional<Octets> netmask;  // the device's netmask: its network and broadcast addresses
  std::vector<Octets> this_pc;    // the PC's own addresses
};

// Why `address` can be no device's, as a phrase to follow "--ip 'A': " ("a multicast group
// ..."); none when a device can have it. The first row of the table that holds it decides.
std::optional<std::string> WhyNoDeviceAddress(const Octets& address,
                                              const AddressSurroundings& around = {});

}  // namespace quenby
