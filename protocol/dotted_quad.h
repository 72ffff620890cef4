// Reading an IPv4 address typed or stored as text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quenby {

// 1 when `text` is an IPv4 address in the classic forms (a, a.b, a.b.c, a.b.c.d; each number
// decimal, octal with a leading 0, or hexadecimal with 0x), followed by nothing but white
// space; the address is then stored in network byte order where `address` points, when given.
// 0 otherwise, with nothing stored.
std::int32_t ParseDottedQuad(std::string_view text, std::uint32_t* address = nullptr);

// The same address as its four bytes, first octet first; nothing when `text` is none.
std::optional<std::array<std::uint8_t, 4>> DottedQuadBytes(std::string_view text);

// An address as one number, its first octet highest, for arithmetic on addresses and masks.
std::uint32_t HostOrder(const std::array<std::uint8_t, 4>& bytes);
// The same for a text in the forms ParseDottedQuad reads; 0 (0.0.0.0) for a text that is none.
std::uint32_t HostOrder(std::string_view text);

}  // namespace quenby
