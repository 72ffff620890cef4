// The requests a device reads: where their fields stand, and the Sets it knows by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/message.h"

namespace nasemu {

inline constexpr std::size_t kKeyOffset = 11;
inline constexpr std::size_t kAddrOffset = 17;
inline constexpr std::size_t kSubcodeOffset = 21;
inline constexpr std::size_t kQueryLengthOffset = 24;
inline constexpr std::size_t kQueryValueOffset = 28;
inline constexpr std::size_t kSetNetmaskOffset = 24;
inline constexpr std::size_t kSetGatewayOffset = 40;
inline constexpr std::size_t kSetLengthOffset = 56;
inline constexpr std::size_t kSetValueOffset = 60;
inline constexpr std::size_t kAddressFieldWidth = 16;

// Little-endian; bytes past the end read as zero.
std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t offset);

// The Sets by sub-code, under the names that the config and the sets log give them.
inline constexpr std::pair<quenby::SubCode, std::string_view> kSetNames[] = {
    {quenby::SubCode::SetStaticAddress, "static_address"},
    {quenby::SubCode::SetDhcp, "dhcp"},
    {quenby::SubCode::SetParam5, "param5"},
    {quenby::SubCode::SetWorkgroup, "workgroup"},
    {quenby::SubCode::SetCodepage, "codepage"},
    {quenby::SubCode::SetAccessMode, "access_mode"},
    {quenby::SubCode::SendControl, "control"},
    {quenby::SubCode::NotifyAddOn, "addon"},
};
std::optional<quenby::SubCode> SetNamed(std::string_view name);
// "" for a sub-code that no Set has.
std::string_view SetName(std::uint8_t subcode);

struct SetRequest {
  std::uint8_t subcode = 0;
  std::string netmask;  // the 16-byte texts up to their first zero byte
  std::string gateway;
  std::string value;  // value_length bytes, as they came
};

// The fields of a datagram of kind Set; nothing when it ends before its value does.
std::optional<SetRequest> ReadSetRequest(std::span<const std::uint8_t> datagram);

// True for a dotted IPv4 address such as "10.0.0.5".
bool IsIPv4(const std::string& text);
// The prefix length of a netmask such as "255.255.255.0": its ones must come first; nothing
// for another text or for 0.0.0.0.
std::optional<int> PrefixLength(const std::string& netmask);

// Where the password stands in a login request (a Query with sub-code 4): after the first
// 0x55 0xAA of the value, to the value's end (or the datagram's, when the length claims more).
// Nothing when the datagram is no login request or its value has no separator.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::optional<ByteRange> PasswordBytes(std::span<const std::uint8_t> datagram);

}  // namespace nasemu
