#include "emulator/hostile.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>

#include "emulator/config.h"
#include "emulator/config_fields.h"
#include "emulator/crowd_plan.h"
#include "emulator/requests.h"
#include "protocol/dotted_quad.h"
#include "protocol/typed_address.h"

namespace nasemu {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
using quenby::HostOrder;
using quenby::MessageKind;

// The most datagrams one stream sends.
constexpr long kMaxStreamCount = 100'000'000;

long WholeNumber(const json& object, const std::string& field, long low, long high, long fallback,
                 const std::string& prefix = "hostile.") {
  return NumberField(object, field, low, high, fallback, prefix);
}

StrayStream ReadStream(const json& stream) {
  if (!stream.is_object()) FailField("hostile.stream", "must be an object");
  RefuseUnknownFields(stream, {"rate", "seconds", "count", "kinds", "from"}, "hostile.stream.");
  StrayStream out;
  const std::string prefix = "hostile.stream.";
  out.rate = static_cast<int>(WholeNumber(stream, "rate", 1, 200000, 1000, prefix));
  out.seconds = static_cast<int>(WholeNumber(stream, "seconds", 1, 600, 5, prefix));
  out.count = WholeNumber(stream, "count", 1, kMaxStreamCount,
                          std::min(long{out.rate} * out.seconds, kMaxStreamCount), prefix);
  if (stream.contains("from")) {
    if (stream["from"] != "start" && stream["from"] != "query")
      FailField("hostile.stream.from", "must be \"start\" or \"query\"");
    out.from_query = stream["from"] == "query";
  }
  const auto kinds = stream.find("kinds");
  if (kinds == stream.end()) {
    out.kinds = {StrayKind::Other};
    return out;
  }
  if (!kinds->is_array() || kinds->empty())
    FailField("hostile.stream.kinds", "must be a list of \"other\", \"oversized\" or \"foreign\"");
  for (const json& kind : *kinds) {
    if (kind == "other")
      out.kinds.push_back(StrayKind::Other);
    else if (kind == "oversized")
      out.kinds.push_back(StrayKind::Oversized);
    else if (kind == "foreign")
      out.kinds.push_back(StrayKind::Foreign);
    else
      FailField("hostile.stream.kinds",
                "must be a list of \"other\", \"oversized\" or \"foreign\"");
  }
  return out;
}

std::string NameFromHex(const json& root) {
  const auto found = root.find("name_hex");
  if (!found->is_string()) FailField("name_hex", "must be a text");
  const auto bytes = HexField("name_hex", found->get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

void PutAddress(Bytes& bytes, const std::string& dotted) {
  in_addr address{};
  inet_pton(AF_INET, dotted.c_str(), &address);
  std::memcpy(bytes.data() + kAddrOffset, &address, 4);
}

bool IsDiscoveryReply(const Bytes& reply) {
  return reply[0] == static_cast<std::uint8_t>(MessageKind::DiscoverReply) ||
         reply[0] == static_cast<std::uint8_t>(MessageKind::DiscoverReplyEx);
}

// A ClientId that no utility made: its replies answer nothing that was sent.
constexpr std::uint8_t kForeignClient[10] = {0xf0, 0x0d, 0xfa, 0xce, 0x5e, 0xed, 0, 0, 0, 0};

}  // namespace

void ReadHostile(const json& root, DeviceConfig& config) {
  if (root.contains("name_hex")) config.name = NameFromHex(root);
  const auto found = root.find("hostile");
  if (found == root.end()) return;
  const json& hostile = *found;
  if (!hostile.is_object()) FailField("hostile", "must be an object");
  RefuseUnknownFields(hostile,
                      {"stream", "truncated_replies", "wrong_address", "overlong_name", "crowd"},
                      "hostile.");
  HostileConfig& out = config.hostile;
  if (hostile.contains("stream")) out.stream = ReadStream(hostile["stream"]);
  out.truncated_replies = FlagField(hostile, "truncated_replies", false, "hostile.");
  out.overlong_name = FlagField(hostile, "overlong_name", false, "hostile.");
  out.crowd = static_cast<int>(WholeNumber(hostile, "crowd", 0, 1000, 0));
  if (out.crowd > 0 && !CrowdAddresses(HostOrder(config.ip), HostOrder(config.netmask), out.crowd))
    FailField("hostile.crowd", std::to_string(out.crowd) + " members after " + config.ip +
                                   " pass the last unicast address, 223.255.255.255");
  if (hostile.contains("wrong_address")) {
    const json& address = hostile["wrong_address"];
    if (!address.is_string() || !quenby::ParseTypedAddress(address.get<std::string>()))
      FailField("hostile.wrong_address", "must be an IPv4 address");
    out.wrong_address = address.get<std::string>();
  }
}

std::vector<Bytes> HostileReplies(const Bytes& reply, const HostileConfig& hostile) {
  std::vector<Bytes> out;
  const bool discovery = IsDiscoveryReply(reply);
  if (hostile.truncated_replies) {
    // Cut inside the header, so that none passes for a whole reply: the address is never
    // complete, and a discovery reply never holds its name.
    std::vector<std::size_t> cuts{1, 11, 17, 19};
    if (discovery) cuts.insert(cuts.end(), {40, 56, reply.size() - 1});
    for (const std::size_t cut : cuts)
      if (cut < reply.size()) out.emplace_back(reply.begin(), reply.begin() + cut);
  }
  if (!hostile.wrong_address.empty() && !discovery) {
    Bytes copy = reply;
    PutAddress(copy, hostile.wrong_address);
    out.push_back(std::move(copy));
  }
  Bytes last = reply;
  if (hostile.overlong_name && discovery) {
    const std::size_t length_offset = reply[0] == 2 ? 56 : 68;
    const std::uint32_t length = static_cast<std::uint32_t>(reply.size() - length_offset - 4) + 1;
    for (std::size_t i = 0; i < 4; ++i)
      last[length_offset + i] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  out.push_back(std::move(last));
  return out;
}

std::vector<DeviceConfig> CrowdOf(const DeviceConfig& device) {
  std::vector<DeviceConfig> crowd;
  // The config reader has refused a crowd that does not fit.
  const auto addresses =
      CrowdAddresses(HostOrder(device.ip), HostOrder(device.netmask), device.hostile.crowd)
          .value_or(std::vector<std::uint32_t>{});
  for (int i = 1; i <= static_cast<int>(addresses.size()); ++i) {
    DeviceConfig member;
    member.device_id = CrowdMemberId(device.device_id, i);
    const in_addr address{htonl(addresses[static_cast<std::size_t>(i - 1)])};
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    member.ip = dotted;
    member.netmask = device.netmask;
    member.gateway = device.gateway;
    member.name = device.name + "-" + std::to_string(i);
    member.plain_reply = device.plain_reply;
    member.extended_reply = device.extended_reply;
    member.reply_to = device.reply_to;
    member.set_reply_to = device.set_reply_to;
    member.group = device.group;
    member.answers = device.answers;
    member.login = device.login;
    member.web_page = false;
    crowd.push_back(std::move(member));
  }
  return crowd;
}

void StrayStreamSender::Received(std::span<const std::uint8_t> datagram, Clock::time_point now) {
  if (started_ || datagram.empty()) return;
  if (datagram[0] != static_cast<std::uint8_t>(MessageKind::Query) &&
      datagram[0] != static_cast<std::uint8_t>(MessageKind::Set))
    return;
  started_ = true;
  start_ = now;
}

bool StrayStreamSender::Running(Clock::time_point now) const {
  return started_ && stream_.rate > 0 && sent_ < stream_.count &&
         now - start_ < std::chrono::seconds(stream_.seconds);
}

std::vector<Bytes> StrayStreamSender::TakeDue(Clock::time_point now) {
  std::vector<Bytes> due;
  if (!started_ || stream_.rate <= 0) return due;
  const auto ends = start_ + std::chrono::seconds(stream_.seconds);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::min(now, ends) - start_);
  const long owed =
      std::min(stream_.count, static_cast<long>(elapsed.count() * stream_.rate / 1'000'000));
  for (; sent_ < owed; ++sent_) due.push_back(Stray(sent_));
  return due;
}

Bytes StrayStreamSender::Stray(long index) const {
  const StrayKind kind = stream_.kinds[static_cast<std::size_t>(index) % stream_.kinds.size()];
  const long turn = index / static_cast<long>(stream_.kinds.size());
  switch (kind) {
    case StrayKind::Other: {
      // Kind 0, the requests (another utility's) and the kinds past the last reply, in turn.
      constexpr std::uint8_t kKinds[] = {0, 1, 3, 5, 8, 0x1b, 0x7f, 0xff};
      Bytes bytes(28, 0);
      bytes[0] = kKinds[static_cast<std::size_t>(turn) % std::size(kKinds)];
      std::copy_n(kForeignClient, 10, bytes.begin() + 1);
      return bytes;
    }
    case StrayKind::Oversized: {
      Bytes bytes(4097 + static_cast<std::size_t>(turn % 1000), 0x41);
      bytes[0] = static_cast<std::uint8_t>(MessageKind::QueryReply);
      return bytes;
    }
    case StrayKind::Foreign: {
      constexpr MessageKind kKinds[] = {MessageKind::DiscoverReply, MessageKind::QueryReply,
                                        MessageKind::SetReply, MessageKind::DiscoverReplyEx};
      Bytes bytes(72, 0);
      bytes[0] = static_cast<std::uint8_t>(kKinds[static_cast<std::size_t>(turn) % 4]);
      std::copy_n(kForeignClient, 10, bytes.begin() + 1);
      PutAddress(bytes, "10.77.1.200");
      return bytes;
    }
  }
  return {};
}

}  // namespace nasemu
