// Reading an IPv4 address that a person typed: strict, so that a slip of the keyboard is refused
// instead of sent. Texts from devices are read with ParseDottedQuad, as the window reads them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quenby {

// The four bytes, first octet first, when `text` is exactly four decimal numbers from 0 to 255
// joined by single dots: no leading zeros (but "0" itself), no signs, no white space, nothing
// before or after. Nothing otherwise. Whatever it accepts, AddressText gives back unchanged.
std::optional<std::array<std::uint8_t, 4>> ParseTypedAddress(std::string_view text);

}  // namespace quenby
