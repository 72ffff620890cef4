#include "tests/unit/reply_bytes.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace quenby::testing {
namespace {

Bytes Header(std::uint8_t kind, const ClientId& echo, std::array<std::uint8_t, 4> addr,
             std::size_t length) {
  Bytes bytes(length, 0);
  bytes[0] = kind;
  std::copy(echo.begin(), echo.end(), bytes.begin() + 1);
  std::copy(addr.begin(), addr.end(), bytes.begin() + 17);
  return bytes;
}

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

Bytes FromHex(std::string_view hex) {
  std::string digits;
  for (char c : hex)
    if (!std::isspace(static_cast<unsigned char>(c))) digits.push_back(c);
  assert(digits.size() % 2 == 0);
  Bytes bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

Datagram AsDatagram(const Bytes& bytes) {
  assert(bytes.size() <= kBufferSize);
  Datagram datagram;
  std::copy(bytes.begin(), bytes.end(), datagram.bytes.begin());
  datagram.length = bytes.size();
  return datagram;
}

Bytes DiscoverReplyBytes(const ClientId& echo, const DeviceFacts& device, bool extended) {
  const std::size_t name_offset = extended ? 72 : 60;
  Bytes bytes = Header(extended ? 7 : 2, echo, device.addr, name_offset);
  std::copy(device.device_id.begin(), device.device_id.end(), bytes.begin() + 11);
  bytes[21] = static_cast<std::uint8_t>(device.dhcp);
  std::copy_n(device.netmask.begin(), std::min<std::size_t>(device.netmask.size(), 16),
              bytes.begin() + 24);
  std::copy_n(device.gateway.begin(), std::min<std::size_t>(device.gateway.size(), 16),
              bytes.begin() + 40);
  if (extended) {
    bytes[56] = device.type;
    bytes[57] = device.subtype;
  }
  PutU32(bytes, name_offset - 4, static_cast<std::uint32_t>(device.name.size()));
  bytes.insert(bytes.end(), device.name.begin(), device.name.end());
  return bytes;
}

Bytes QueryReplyBytes(const ClientId& echo, std::array<std::uint8_t, 4> addr,
                      std::string_view value) {
  Bytes bytes = Header(4, echo, addr, 28);
  bytes.insert(bytes.end(), value.begin(), value.end());
  return bytes;
}

Bytes SetReplyBytes(const ClientId& echo, std::array<std::uint8_t, 4> addr) {
  return Header(6, echo, addr, 28);
}

}  // namespace quenby::testing
