#include "emulator/responder.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace nasemu {
namespace {

using quenby::MessageKind;
using quenby::SubCode;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kRequestKeyOffset = 11;
constexpr std::size_t kSubcodeOffset = 21;
constexpr std::size_t kQueryLengthOffset = 24;
constexpr std::size_t kQueryValueOffset = 28;

std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
    value |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(Bytes& bytes, std::size_t offset, const std::string& text, std::size_t width) {
  std::copy_n(text.begin(), std::min(text.size(), width), bytes.begin() + offset);
}

// The user and password of a login request; false when it is not one.
bool ReadLogin(std::span<const std::uint8_t> request, std::string& user, std::string& password) {
  const std::size_t length = GetU32(request, kQueryLengthOffset);
  if (request.size() < kQueryValueOffset + length) return false;
  const auto value = request.subspan(kQueryValueOffset, length);
  for (std::size_t i = 0; i + 1 < value.size(); ++i) {
    if (value[i] == 0x55 && value[i + 1] == 0xAA) {
      user.assign(value.begin(), value.begin() + i);
      password.assign(value.begin() + i + 2, value.end());
      return true;
    }
  }
  return false;
}

}  // namespace

quenby::DeviceKey Responder::Key() const {
  quenby::DeviceKey key;
  key.device_id = config_.device_id;
  in_addr address{};
  inet_pton(AF_INET, config_.ip.c_str(), &address);
  std::memcpy(key.addr.data(), &address, 4);
  return key;
}

Bytes Responder::ReplyHeader(MessageKind kind, std::span<const std::uint8_t> request) const {
  Bytes reply(kQueryValueOffset, 0);
  reply[0] = static_cast<std::uint8_t>(kind);
  std::copy_n(request.begin() + 1, 10, reply.begin() + 1);  // echo the ClientId
  const quenby::DeviceKey key = Key();
  std::copy(key.device_id.begin(), key.device_id.end(), reply.begin() + kRequestKeyOffset);
  std::copy(key.addr.begin(), key.addr.end(), reply.begin() + 17);
  return reply;
}

Bytes Responder::DiscoveryReply(std::span<const std::uint8_t> request, bool extended) const {
  Bytes reply =
      ReplyHeader(extended ? MessageKind::DiscoverReplyEx : MessageKind::DiscoverReply, request);
  const std::size_t name_offset = extended ? 72 : 60;
  reply.resize(name_offset, 0);
  reply[21] = config_.dhcp ? '1' : '0';
  PutText(reply, 24, config_.netmask, 16);
  PutText(reply, 40, config_.gateway, 16);
  if (extended) {
    reply[56] = config_.device_type;
    reply[57] = config_.device_subtype;
  }
  PutU32(reply, name_offset - 4, static_cast<std::uint32_t>(config_.name.size()));
  reply.insert(reply.end(), config_.name.begin(), config_.name.end());
  return reply;
}

std::vector<Bytes> Responder::Answer(std::span<const std::uint8_t> request) {
  if (request.size() < kRequestKeyOffset) return {};
  const auto kind = static_cast<MessageKind>(request[0]);
  if (kind == MessageKind::Discover) {
    std::vector<Bytes> replies;
    if (config_.plain_reply) replies.push_back(DiscoveryReply(request, false));
    if (config_.extended_reply) replies.push_back(DiscoveryReply(request, true));
    return replies;
  }
  if (kind != MessageKind::Query && kind != MessageKind::Set) return {};
  // Only requests that carry this device's key are its own.
  const quenby::DeviceKey key = Key();
  if (request.size() <= kSubcodeOffset ||
      !std::equal(key.device_id.begin(), key.device_id.end(),
                  request.begin() + kRequestKeyOffset) ||
      !std::equal(key.addr.begin(), key.addr.end(), request.begin() + 17))
    return {};
  const auto subcode = static_cast<SubCode>(request[kSubcodeOffset]);

  if (kind == MessageKind::Set) return {ReplyHeader(MessageKind::SetReply, request)};
  Bytes reply = ReplyHeader(MessageKind::QueryReply, request);
  if (subcode == SubCode::Login) {
    std::string user, password;
    const bool matches = ReadLogin(request, user, password) && user == config_.login.user &&
                         password == config_.login.password;
    reply.push_back(matches ? config_.login.result : 0);
    return {reply};
  }
  auto answer = config_.answers.find(subcode);
  if (answer == config_.answers.end()) return {};
  reply.insert(reply.end(), answer->second.begin(), answer->second.end());
  return {reply};
}

std::vector<Outgoing> Responder::Handle(std::span<const std::uint8_t> datagram,
                                        const Endpoint& from) {
  const std::vector<Bytes> replies = Answer(datagram);
  if (replies.empty()) return {};
  Endpoint to;
  bool multicast = false;
  switch (config_.reply_to) {
    case ReplyTo::Group:
      to = {config_.group, quenby::kDevicePort};
      multicast = true;
      break;
    case ReplyTo::Host:
      to = {from.address, quenby::kDevicePort};
      break;
    case ReplyTo::Source:
      to = from;
      break;
  }
  std::vector<Outgoing> out;
  for (const ExtraDatagram& extra : config_.extra_datagrams) {
    Bytes bytes = extra.bytes;
    if (extra.echo) std::copy_n(datagram.begin() + 1, 10, bytes.begin() + 1);
    for (int i = 0; i < extra.count; ++i) out.push_back({bytes, to, multicast});
  }
  for (const Bytes& reply : replies) {
    if (replies_dropped_ < config_.drop_replies) {
      ++replies_dropped_;
      continue;
    }
    out.push_back({reply, to, multicast});
  }
  return out;
}

}  // namespace nasemu
