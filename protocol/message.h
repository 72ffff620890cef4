// The bytes of every datagram the utility sends and of every reply it reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenby {

inline constexpr std::uint16_t kDevicePort = 13579;
inline constexpr std::string_view kGroupAddress = "224.0.0.1";
inline constexpr std::size_t kBufferSize = 4096;

// Widths of the texts the utility keeps, without their terminator.
inline constexpr std::size_t kNameMax = 255;
inline constexpr std::size_t kAddressTextMax = 15;
inline constexpr std::size_t kVolumeNameMax = 131;

enum class MessageKind : std::uint8_t {
  Discover = 1,
  DiscoverReply = 2,
  Query = 3,
  QueryReply = 4,
  Set = 5,
  SetReply = 6,
  DiscoverReplyEx = 7,
};

enum class SubCode : std::uint8_t {
  SetStaticAddress = 1,
  SetDhcp = 2,
  QueryVolumes = 3,
  Login = 4,
  SetParam5 = 5,
  QueryWorkgroup = 6,
  SetWorkgroup = 7,
  SetCodepage = 8,
  QueryCodepage = 9,
  SetAccessMode = 10,
  QueryIdeok = 11,
  QuerySharename = 12,
  SendControl = 13,
  NotifyAddOn = 14,
  QueryBtFirmware = 15,
  QueryDomain = 18,
};

// Six random bytes and four zero bytes; identifies this utility's requests and their replies.
using ClientId = std::array<std::uint8_t, 10>;

// One device's identity as its discovery reply gave it; copied unchanged into every request
// addressed to it.
struct DeviceKey {
  std::array<std::uint8_t, 6> device_id{};
  std::array<std::uint8_t, 4> addr{};  // network byte order
  bool operator==(const DeviceKey&) const = default;
};

// A request under construction: zero-filled, sent for exactly the length its builder returns.
using RequestBuffer = std::array<std::uint8_t, kBufferSize>;

// A received datagram. One byte more than the largest datagram read, so the text that ends a
// reply always has a zero after it; bytes past `length` read as zero.
struct Datagram {
  std::array<std::uint8_t, kBufferSize + 1> bytes{};
  std::size_t length = 0;

  std::uint8_t At(std::size_t offset) const { return offset < length ? bytes[offset] : 0; }
  std::span<const std::uint8_t> View() const { return {bytes.data(), length}; }
};

std::size_t BuildDiscover(RequestBuffer& out, const ClientId& client);
std::size_t BuildQuery(RequestBuffer& out, const ClientId& client, const DeviceKey& key,
                       SubCode subcode);
// Returns 0 (nothing to send) when user and password do not fit in one datagram.
std::size_t BuildLogin(RequestBuffer& out, const ClientId& client, const DeviceKey& key,
                       std::string_view user, std::string_view password);
// Netmask and gateway are copied into 16-byte fields and cut at 16 characters; sub-code 2
// leaves them and the value empty. Returns 0 when the value does not fit in one datagram.
std::size_t BuildSet(RequestBuffer& out, const ClientId& client, const DeviceKey& key,
                     SubCode subcode, std::string_view netmask, std::string_view gateway,
                     std::string_view value);

MessageKind KindOf(const Datagram& reply);
// True when the reply's bytes 1 to 6 echo this utility's ClientId.
bool CheckEcho(const Datagram& reply, const ClientId& client);
// "%d.%d.%d.%d" of reply bytes 17 to 20: the answering device's address.
std::string ReplyAddressText(const Datagram& reply);
// The answer text of a QueryReply: from byte 28 to the first zero byte or the end.
std::string ReplyValueText(const Datagram& reply);
std::string AddressText(const std::array<std::uint8_t, 4>& addr);

struct DiscoveryReply {
  std::string name;
  std::string ip;
  std::string netmask;
  std::string gateway;
  char dhcp = 0;
  DeviceKey key;
  std::uint8_t device_type = 0;     // kind 7 only
  std::uint8_t device_subtype = 0;  // kind 7 only
};

// Reads a DiscoverReply or DiscoverReplyEx. A reply that would not fit the device table's texts
// (a name longer than 255 bytes or reaching past the datagram, a netmask or gateway without its
// zero byte) is malformed and yields nothing: a cut text would name a device or share that
// does not exist.
std::optional<DiscoveryReply> ReadDiscoveryReply(const Datagram& reply);

}  // namespace quenby
