// The payloads the SMB writer's own test writes, in place of those quenbyctl carries: a few
// sizes around the writer's chunk, each a pattern the test can check byte for byte.
#pragma once

#include <cstdint>
#include <vector>

namespace quenby::test {

inline std::size_t StandInSize(std::uint16_t id) {
  switch (id) {
    case 1:
      return 8;
    case 2:
      return 300000;
    case 3:
      return 3 * 1024 * 1024 + 17;  // four chunks
    default:
      return 0;
  }
}

inline std::vector<std::uint8_t> StandInBytes(std::uint16_t id) {
  std::vector<std::uint8_t> bytes(StandInSize(id));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + id + i / 251);
  return bytes;
}

}  // namespace quenby::test
