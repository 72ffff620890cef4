// The payloads that the build packs in place of files it cannot make (the kernel modules, the
// BitTorrent client): a short text that does nothing on a device, marked by its first line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quenby {

// The first line of every stand-in, as the payload generator writes it.
inline constexpr std::string_view kStandInFirstLine = "QUENBY STAND-IN PAYLOAD\n";

inline bool IsStandInPayload(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kStandInFirstLine.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), kStandInFirstLine.size()) ==
             kStandInFirstLine;
}

}  // namespace quenby
