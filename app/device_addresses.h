// The address decisions of the device list, kept apart from the window so that they are tested
// natively.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quenby {

using Octets = std::array<std::uint8_t, 4>;

// The four octets of an address text as an address control shows them, by the classic
// dotted-quad rules; all zero for a text that is no address, the empty text included.
Octets AddressOctets(std::string_view text);

bool IsZeroAddress(const Octets& octets);

// True when the device and the PC's interface lie in one subnet by the device's netmask: every
// octet of the two, masked, agrees.
bool SameSubnet(const Octets& device, const Octets& netmask, const Octets& local);

}  // namespace quenby
