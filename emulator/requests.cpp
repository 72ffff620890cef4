#include "emulator/requests.h"

#include <arpa/inet.h>

#include <algorithm>

namespace nasemu {
namespace {

constexpr std::uint8_t kLoginSeparator[] = {0x55, 0xAA};

std::string TextField(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  return {bytes.begin(), end};
}

}  // namespace

std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
    value |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

bool IsIPv4(const std::string& text) {
  in_addr parsed{};
  return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

std::optional<int> PrefixLength(const std::string& netmask) {
  in_addr parsed{};
  if (inet_pton(AF_INET, netmask.c_str(), &parsed) != 1) return std::nullopt;
  const std::uint32_t mask = ntohl(parsed.s_addr);
  const std::uint32_t hosts = ~mask;
  if (mask == 0 || (hosts & (hosts + 1)) != 0) return std::nullopt;
  return __builtin_popcount(mask);
}

std::optional<quenby::SubCode> SetNamed(std::string_view name) {
  for (const auto& [subcode, set_name] : kSetNames)
    if (set_name == name) return subcode;
  return std::nullopt;
}

std::string_view SetName(std::uint8_t subcode) {
  for (const auto& [set_subcode, name] : kSetNames)
    if (static_cast<std::uint8_t>(set_subcode) == subcode) return name;
  return {};
}

std::optional<SetRequest> ReadSetRequest(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < kSetValueOffset) return std::nullopt;
  const std::size_t length = GetU32(datagram, kSetLengthOffset);
  if (length > datagram.size() - kSetValueOffset) return std::nullopt;
  SetRequest request;
  request.subcode = datagram[kSubcodeOffset];
  request.netmask = TextField(datagram.subspan(kSetNetmaskOffset, kAddressFieldWidth));
  request.gateway = TextField(datagram.subspan(kSetGatewayOffset, kAddressFieldWidth));
  const auto value = datagram.subspan(kSetValueOffset, length);
  request.value.assign(value.begin(), value.end());
  return request;
}

std::optional<ByteRange> PasswordBytes(std::span<const std::uint8_t> datagram) {
  if (datagram.size() <= kQueryValueOffset ||
      datagram[0] != static_cast<std::uint8_t>(quenby::MessageKind::Query) ||
      datagram[kSubcodeOffset] != static_cast<std::uint8_t>(quenby::SubCode::Login))
    return std::nullopt;
  const std::size_t end =
      kQueryValueOffset + std::min<std::size_t>(GetU32(datagram, kQueryLengthOffset),
                                                datagram.size() - kQueryValueOffset);
  const auto value = datagram.subspan(kQueryValueOffset, end - kQueryValueOffset);
  const auto separator = std::search(value.begin(), value.end(), std::begin(kLoginSeparator),
                                     std::end(kLoginSeparator));
  if (separator == value.end()) return std::nullopt;
  const std::size_t begin = kQueryValueOffset +
                            static_cast<std::size_t>(separator - value.begin()) +
                            sizeof kLoginSeparator;
  return ByteRange{begin, end};
}

}  // namespace nasemu
