// Where a hostile device's crowd stands and what its members are called: one plan for nasemu,
// which answers for them, and for lanbed, which keeps them apart from the bed's other devices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace nasemu {

using DeviceId = std::array<std::uint8_t, 6>;

// Member n's id (n from 1): the device's first byte with its locally administered bit turned
// over, then the device's other five bytes counted on by n. It is never the device's own id, and
// no two members of one crowd share one.
DeviceId CrowdMemberId(const DeviceId& device, int member);

// The addresses of `count` members after `first` (both in host byte order), in turn, skipping the
// network and broadcast address of every subnet of `netmask` (a subnet of one or two addresses
// has neither). Nothing when they would pass the last unicast address, 223.255.255.255.
std::optional<std::vector<std::uint32_t>> CrowdAddresses(std::uint32_t first, std::uint32_t netmask,
                                                         int count);

}  // namespace nasemu
