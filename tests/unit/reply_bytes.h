// Replies as a device would send them, laid out by hand so that the readers under test are
// checked against bytes, not against themselves.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/message.h"

namespace quenby::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(std::string_view hex);  // whitespace is ignored
std::string ToHex(std::span<const std::uint8_t> bytes);
Datagram AsDatagram(const Bytes& bytes);

struct DeviceFacts {
  std::array<std::uint8_t, 6> device_id{0x00, 0x14, 0xfd, 0x10, 0x20, 0x30};
  std::array<std::uint8_t, 4> addr{192, 168, 1, 20};
  char dhcp = '0';
  std::string netmask = "255.255.255.0";
  std::string gateway = "192.168.1.1";
  std::string name = "Shelf";
  std::uint8_t type = 3;
  std::uint8_t subtype = 3;
};

// Kind 2, or kind 7 with the type bytes; `echo` stands at bytes 1 to 10.
Bytes DiscoverReplyBytes(const ClientId& echo, const DeviceFacts& device, bool extended = false);
// Kind 4 with `value` from byte 28; kind 6 of 28 bytes.
Bytes QueryReplyBytes(const ClientId& echo, std::array<std::uint8_t, 4> addr,
                      std::string_view value = {});
Bytes SetReplyBytes(const ClientId& echo, std::array<std::uint8_t, 4> addr);

}  // namespace quenby::testing
