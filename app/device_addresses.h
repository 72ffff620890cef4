// The address decisions of the device list, kept apart from the window so that they are tested
// natively.
#pragma once

#include <string_view>

#include "protocol/address_rules.h"  // Octets

namespace quenby {

// The four octets of an address text by the classic dotted-quad rules; all zero for a text that
// is no address, the empty text included. A row's gateway is read so: it then shows blank.
Octets AddressOctets(std::string_view text);

// The same by the standard dotted-quad conversion, as a row's address and netmask are shown and
// compared: a text that is no address gives the conversion's "none", 255.255.255.255, while the
// empty text reads as 0.0.0.0. A netmask that cannot be read thus keeps every bit in the subnet
// test, where all zero would take any device for one in the PC's subnet.
Octets StandardAddressOctets(std::string_view text);

bool IsZeroAddress(const Octets& octets);

// True when the device and the PC's interface lie in one subnet by the device's netmask: every
// octet of the two, masked, agrees.
bool SameSubnet(const Octets& device, const Octets& netmask, const Octets& local);

}  // namespace quenby
