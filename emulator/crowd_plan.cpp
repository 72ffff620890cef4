#include "emulator/crowd_plan.h"

namespace nasemu {
namespace {

// 224.0.0.0 and above are multicast and reserved addresses: no device answers from one.
constexpr std::uint32_t kLastUnicast = 0xDFFFFFFF;

}  // namespace

DeviceId CrowdMemberId(const DeviceId& device, int member) {
  std::uint64_t rest = 0;
  for (std::size_t i = 1; i < device.size(); ++i) rest = rest << 8 | device[i];
  rest += static_cast<std::uint64_t>(member);
  DeviceId id{};
  id[0] = static_cast<std::uint8_t>(device[0] ^ 0x02);
  for (std::size_t i = device.size() - 1; i >= 1; --i, rest >>= 8)
    id[i] = static_cast<std::uint8_t>(rest);
  return id;
}

std::optional<std::vector<std::uint32_t>> CrowdAddresses(std::uint32_t first, std::uint32_t netmask,
                                                         int count) {
  const std::uint32_t host_bits = ~netmask;
  // A /31 or /32 has no network or broadcast address to skip.
  const bool skips = host_bits > 1;
  std::vector<std::uint32_t> addresses;
  std::uint32_t address = first;
  while (static_cast<int>(addresses.size()) < count) {
    if (address >= kLastUnicast) return std::nullopt;
    ++address;
    const std::uint32_t host = address & host_bits;
    if (skips && (host == 0 || host == host_bits)) continue;
    addresses.push_back(address);
  }
  return addresses;
}

}  // namespace nasemu
