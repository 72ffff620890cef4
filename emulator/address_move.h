// Changing the device's own address on its interface. nasemu runs as root inside the device's
// network namespace, so this changes nothing outside it.
#pragma once

#include <optional>
#include <string>

#include "emulator/responder.h"

namespace nasemu {

struct Interface {
  std::string name;
  unsigned index = 0;
  int prefix = 0;  // of the address it was found by
};

// The interface that holds the IPv4 address `ip`.
std::optional<Interface> InterfaceWith(const std::string& ip);

// Puts change.ip on the interface that holds change.old_ip, then takes the old address off.
// Returns what went wrong, or "" when the device has its new address.
std::string MoveAddress(const AddressChange& change);

}  // namespace nasemu
