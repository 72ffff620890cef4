#include "protocol/message.h"

#include <algorithm>
#include <cstdio>

namespace quenby {
namespace {

// Request layout.
constexpr std::size_t kClientIdOffset = 1;
constexpr std::size_t kKeyOffset = 11;
constexpr std::size_t kSubcodeOffset = 21;
constexpr std::size_t kQueryLengthOffset = 24;
constexpr std::size_t kQueryValueOffset = 28;
constexpr std::size_t kSetNetmaskOffset = 24;
constexpr std::size_t kSetGatewayOffset = 40;
constexpr std::size_t kSetLengthOffset = 56;
constexpr std::size_t kSetValueOffset = 60;
constexpr std::size_t kAddressFieldWidth = 16;
constexpr std::uint8_t kLoginSeparator[] = {0x55, 0xAA};

// Reply layout.
constexpr std::size_t kEchoLength = 6;
constexpr std::size_t kAddrOffset = 17;
constexpr std::size_t kDhcpOffset = 21;
constexpr std::size_t kReplyNetmaskOffset = 24;
constexpr std::size_t kReplyGatewayOffset = 40;
constexpr std::size_t kReplyValueOffset = 28;
constexpr std::size_t kNameLengthOffset = 56;
constexpr std::size_t kNameOffset = 60;
constexpr std::size_t kTypeOffset = 56;
constexpr std::size_t kSubtypeOffset = 57;
constexpr std::size_t kNameLengthOffsetEx = 68;
constexpr std::size_t kNameOffsetEx = 72;

void PutU32(RequestBuffer& out, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const Datagram& in, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{in.At(offset + i)} << (8 * i);
  return value;
}

void PutBytes(RequestBuffer& out, std::size_t offset, std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutText(RequestBuffer& out, std::size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutHeader(RequestBuffer& out, MessageKind kind, const ClientId& client) {
  out.fill(0);
  out[0] = static_cast<std::uint8_t>(kind);
  PutBytes(out, kClientIdOffset, client);
}

void PutKey(RequestBuffer& out, const DeviceKey& key, SubCode subcode) {
  PutBytes(out, kKeyOffset, key.device_id);
  PutBytes(out, kKeyOffset + key.device_id.size(), key.addr);
  out[kSubcodeOffset] = static_cast<std::uint8_t>(subcode);
}

// The text of a zero-terminated field of `width` bytes, or nothing when it has no terminator.
std::optional<std::string> TerminatedField(const Datagram& in, std::size_t offset,
                                           std::size_t width) {
  std::string text;
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint8_t byte = in.At(offset + i);
    if (byte == 0) return text;
    text.push_back(static_cast<char>(byte));
  }
  return std::nullopt;
}

}  // namespace

std::size_t BuildDiscover(RequestBuffer& out, const ClientId& client) {
  PutHeader(out, MessageKind::Discover, client);
  return kClientIdOffset + client.size();
}

std::size_t BuildQuery(RequestBuffer& out, const ClientId& client, const DeviceKey& key,
                       SubCode subcode) {
  PutHeader(out, MessageKind::Query, client);
  PutKey(out, key, subcode);
  return kQueryValueOffset;
}

std::size_t BuildLogin(RequestBuffer& out, const ClientId& client, const DeviceKey& key,
                       std::string_view user, std::string_view password) {
  const std::size_t value_length = user.size() + sizeof kLoginSeparator + password.size();
  if (value_length > out.size() - kQueryValueOffset) return 0;
  BuildQuery(out, client, key, SubCode::Login);
  PutU32(out, kQueryLengthOffset, static_cast<std::uint32_t>(value_length));
  PutText(out, kQueryValueOffset, user);
  PutBytes(out, kQueryValueOffset + user.size(), kLoginSeparator);
  PutText(out, kQueryValueOffset + user.size() + sizeof kLoginSeparator, password);
  return kQueryValueOffset + value_length;
}

std::size_t BuildSet(RequestBuffer& out, const ClientId& client, const DeviceKey& key,
                     SubCode subcode, std::string_view netmask, std::string_view gateway,
                     std::string_view value) {
  if (subcode == SubCode::SetDhcp) netmask = gateway = value = {};
  if (value.size() > out.size() - kSetValueOffset) return 0;
  PutHeader(out, MessageKind::Set, client);
  PutKey(out, key, subcode);
  PutText(out, kSetNetmaskOffset, netmask.substr(0, kAddressFieldWidth));
  PutText(out, kSetGatewayOffset, gateway.substr(0, kAddressFieldWidth));
  PutU32(out, kSetLengthOffset, static_cast<std::uint32_t>(value.size()));
  PutText(out, kSetValueOffset, value);
  return kSetValueOffset + value.size();
}

MessageKind KindOf(const Datagram& reply) {
  return static_cast<MessageKind>(reply.At(0));
}

bool CheckEcho(const Datagram& reply, const ClientId& client) {
  if (reply.length < kClientIdOffset + kEchoLength) return false;
  return std::equal(client.begin(), client.begin() + kEchoLength,
                    reply.bytes.begin() + kClientIdOffset);
}

std::string AddressText(const std::array<std::uint8_t, 4>& addr) {
  char text[kAddressTextMax + 1];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{addr[0]}, unsigned{addr[1]},
                unsigned{addr[2]}, unsigned{addr[3]});
  return text;
}

std::string ReplyAddressText(const Datagram& reply) {
  return AddressText({reply.At(kAddrOffset), reply.At(kAddrOffset + 1), reply.At(kAddrOffset + 2),
                      reply.At(kAddrOffset + 3)});
}

std::string ReplyValueText(const Datagram& reply) {
  std::string text;
  for (std::size_t i = kReplyValueOffset; i < reply.length && reply.bytes[i] != 0; ++i)
    text.push_back(static_cast<char>(reply.bytes[i]));
  return text;
}

std::optional<DiscoveryReply> ReadDiscoveryReply(const Datagram& reply) {
  const MessageKind kind = KindOf(reply);
  if (kind != MessageKind::DiscoverReply && kind != MessageKind::DiscoverReplyEx)
    return std::nullopt;
  const bool extended = kind == MessageKind::DiscoverReplyEx;
  const std::size_t length_offset = extended ? kNameLengthOffsetEx : kNameLengthOffset;
  const std::size_t name_offset = extended ? kNameOffsetEx : kNameOffset;

  const std::uint32_t name_length = GetU32(reply, length_offset);
  if (name_length > kNameMax || name_offset + name_length > reply.length) return std::nullopt;
  auto netmask = TerminatedField(reply, kReplyNetmaskOffset, kAddressFieldWidth);
  auto gateway = TerminatedField(reply, kReplyGatewayOffset, kAddressFieldWidth);
  if (!netmask || !gateway) return std::nullopt;

  DiscoveryReply out;
  // The name is a text: a zero byte inside it ends it.
  for (std::size_t i = 0; i < name_length && reply.bytes[name_offset + i] != 0; ++i)
    out.name.push_back(static_cast<char>(reply.bytes[name_offset + i]));
  out.ip = ReplyAddressText(reply);
  out.netmask = std::move(*netmask);
  out.gateway = std::move(*gateway);
  out.dhcp = static_cast<char>(reply.At(kDhcpOffset));
  for (std::size_t i = 0; i < out.key.device_id.size(); ++i)
    out.key.device_id[i] = reply.At(kKeyOffset + i);
  for (std::size_t i = 0; i < out.key.addr.size(); ++i) out.key.addr[i] = reply.At(kAddrOffset + i);
  if (extended) {
    out.device_type = reply.At(kTypeOffset);
    out.device_subtype = reply.At(kSubtypeOffset);
  }
  return out;
}

}  // namespace quenby
