#include "emulator/responder.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace nasemu {
namespace {

using quenby::MessageKind;
using quenby::SubCode;
using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(Bytes& bytes, std::size_t offset, const std::string& text, std::size_t width) {
  std::copy_n(text.begin(), std::min(text.size(), width), bytes.begin() + offset);
}

quenby::DeviceKey KeyAt(const std::array<std::uint8_t, 6>& device_id, const std::string& ip) {
  quenby::DeviceKey key;
  key.device_id = device_id;
  in_addr address{};
  inet_pton(AF_INET, ip.c_str(), &address);
  std::memcpy(key.addr.data(), &address, 4);
  return key;
}

bool CarriesKey(std::span<const std::uint8_t> request, const quenby::DeviceKey& key) {
  return request.size() > kSubcodeOffset &&
         std::equal(key.device_id.begin(), key.device_id.end(), request.begin() + kKeyOffset) &&
         std::equal(key.addr.begin(), key.addr.end(), request.begin() + kAddrOffset);
}

// True for a login request, complete, whose user and password are these.
bool LoginMatches(std::span<const std::uint8_t> request, const LoginConfig& login) {
  const auto password = PasswordBytes(request);
  if (!password || password->end != kQueryValueOffset + GetU32(request, kQueryLengthOffset))
    return false;
  const std::string user(request.begin() + kQueryValueOffset,
                         request.begin() + (password->begin - 2));  // before 0x55 0xAA
  return user == login.user &&
         std::equal(login.password.begin(), login.password.end(), request.begin() + password->begin,
                    request.begin() + password->end);
}

// A text as a C program on the device reads it: up to its first zero byte.
std::string CText(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

quenby::DeviceKey Responder::Key() const {
  return KeyAt(config_.device_id, config_.ip);
}

void Responder::Moved(const AddressChange& change) {
  config_.ip = change.ip;
  config_.netmask = change.netmask;
  config_.gateway = change.gateway;
  config_.dhcp = change.dhcp;
}

int Responder::DelayOf(const ReplyTiming& timing) const {
  return config_.reply_delay_ms + (timing.mode == ReplyMode::Late ? timing.delay_ms : 0);
}

Bytes Responder::ReplyHeader(MessageKind kind, std::span<const std::uint8_t> request,
                             const std::string& ip) const {
  Bytes reply(kQueryValueOffset, 0);
  reply[0] = static_cast<std::uint8_t>(kind);
  std::copy_n(request.begin() + 1, 10, reply.begin() + 1);  // echo the ClientId
  const quenby::DeviceKey key = KeyAt(config_.device_id, ip);
  std::copy(key.device_id.begin(), key.device_id.end(), reply.begin() + kKeyOffset);
  std::copy(key.addr.begin(), key.addr.end(), reply.begin() + kAddrOffset);
  return reply;
}

Bytes Responder::DiscoveryReply(std::span<const std::uint8_t> request, bool extended) const {
  Bytes reply = ReplyHeader(extended ? MessageKind::DiscoverReplyEx : MessageKind::DiscoverReply,
                            request, config_.ip);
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

Responder::Replies Responder::Answer(std::span<const std::uint8_t> request, Response& response) {
  if (request.size() < kKeyOffset) return {};
  const auto kind = static_cast<MessageKind>(request[0]);
  if (kind == MessageKind::Discover) {
    Replies replies{{}, config_.reply_delay_ms};
    if (config_.plain_reply) replies.bytes.push_back(DiscoveryReply(request, false));
    if (config_.extended_reply) replies.bytes.push_back(DiscoveryReply(request, true));
    return replies;
  }
  // Only requests that carry this device's key are its own.
  if (!CarriesKey(request, Key())) return {};
  if (kind == MessageKind::Query) return AnswerQuery(request);
  if (kind == MessageKind::Set) return AnswerSet(request, response);
  return {};
}

Responder::Replies Responder::AnswerQuery(std::span<const std::uint8_t> request) {
  const auto subcode = static_cast<SubCode>(request[kSubcodeOffset]);
  Bytes reply = ReplyHeader(MessageKind::QueryReply, request, config_.ip);
  if (subcode == SubCode::Login) {
    if (config_.login.reply.mode == ReplyMode::Never) return {};
    reply.push_back(LoginMatches(request, config_.login) ? config_.login.result : 0);
    return {{reply}, DelayOf(config_.login.reply)};
  }
  const auto answer = config_.answers.find(subcode);
  if (answer == config_.answers.end() || answer->second.reply.mode == ReplyMode::Never) return {};
  const bool stale = answer->second.reply.mode == ReplyMode::Stale;
  const int given = answers_given_[subcode]++;
  const bool later = answer->second.times >= 0 && given >= answer->second.times;
  last_answer_ = stale ? last_answer_ : later ? answer->second.then : answer->second.value;
  reply.insert(reply.end(), last_answer_.begin(), last_answer_.end());
  return {{reply}, DelayOf(answer->second.reply)};
}

std::optional<AddressChange> Responder::StaticAddressChange(const SetRequest& set) const {
  AddressChange change{config_.ip, CText(set.value), set.netmask, set.gateway, false};
  if (change.netmask.empty()) change.netmask = config_.netmask;
  if (!IsIPv4(change.ip) || !PrefixLength(change.netmask) ||
      (!change.gateway.empty() && !IsIPv4(change.gateway)))
    return std::nullopt;
  return change;
}

std::optional<std::string> Responder::NextPoolAddress() {
  // Each address is handed out once; the one the device has is not new to it.
  while (pool_next_ < config_.dhcp_pool.size()) {
    const std::string& address = config_.dhcp_pool[pool_next_++];
    if (address != config_.ip) return address;
  }
  return std::nullopt;
}

Responder::Replies Responder::AnswerSet(std::span<const std::uint8_t> request, Response& response) {
  const auto set = ReadSetRequest(request);
  if (!set) return {};
  response.set = *set;
  std::string reply_from = config_.ip;
  bool answered = true;
  switch (static_cast<SubCode>(set->subcode)) {
    case SubCode::SetWorkgroup:
      config_.answers[SubCode::QueryWorkgroup].value = set->value;
      break;
    case SubCode::SetCodepage:
      config_.answers[SubCode::QueryCodepage].value = set->value;
      break;
    case SubCode::SetStaticAddress: {
      const auto change = StaticAddressChange(*set);
      if (!change) return {};  // recorded, nothing more
      if (config_.static_move == StaticMove::Old) break;
      response.move = change;
      reply_from = change->ip;
      answered = config_.static_move == StaticMove::New;
      break;
    }
    case SubCode::SetDhcp:
      if (const auto address = NextPoolAddress()) {
        response.move = AddressChange{config_.ip, *address, config_.netmask, config_.gateway, true};
        reply_from = *address;
      } else {
        config_.dhcp = true;
      }
      break;
    default:
      break;
  }
  if (!answered || config_.silent_sets.contains(static_cast<SubCode>(set->subcode))) return {};
  return {{ReplyHeader(MessageKind::SetReply, request, reply_from)}, config_.reply_delay_ms};
}

Response Responder::Handle(std::span<const std::uint8_t> datagram, const Endpoint& from) {
  Response response;
  const Replies replies = Answer(datagram, response);
  if (replies.bytes.empty()) return response;
  Endpoint to;
  bool multicast = false;
  const bool is_set = datagram[0] == static_cast<std::uint8_t>(MessageKind::Set);
  switch (is_set ? config_.set_reply_to : config_.reply_to) {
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
  for (const ExtraDatagram& extra : config_.extra_datagrams) {
    Bytes bytes = extra.bytes;
    if (extra.echo) std::copy_n(datagram.begin() + 1, 10, bytes.begin() + 1);
    for (int i = 0; i < extra.count; ++i)
      response.datagrams.push_back({bytes, to, multicast, replies.delay_ms});
  }
  const bool is_discover = datagram[0] == static_cast<std::uint8_t>(MessageKind::Discover);
  for (const Bytes& reply : replies.bytes) {
    if (replies_dropped_ < config_.drop_replies) {
      ++replies_dropped_;
      continue;
    }
    // Discovery's answers are not among these, so a test can lose an operation's answers
    // however many Discovers came first.
    if (!is_discover && answers_dropped_ < config_.drop_answers) {
      ++answers_dropped_;
      continue;
    }
    for (Bytes& sent : HostileReplies(reply, config_.hostile))
      response.datagrams.push_back({std::move(sent), to, multicast, replies.delay_ms});
  }
  return response;
}

}  // namespace nasemu
