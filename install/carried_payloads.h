// The add-on payloads a program carries, found by type and id: quenby.exe and quenbyctl.exe as
// Windows resources, the Linux quenbyctl as data linked into it, all made by the one generator.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quenby {

// The bytes of the payload (type, id) of the running program; the type matches in any case.
// None when the program carries no such payload.
std::optional<std::span<const std::uint8_t>> CarriedPayload(std::string_view type,
                                                            std::uint16_t id);

}  // namespace quenby
