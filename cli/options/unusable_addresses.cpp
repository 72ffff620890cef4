#include "cli/options/unusable_addresses.h"

#include <algorithm>
#include <cstdint>

#include "protocol/message.h"

namespace quenby {
namespace {

enum class Holds { Block, NetworkAddress, BroadcastAddress, ThisPc };

struct UnusableRow {
  Holds holds;
  Octets base;        // Block: its first address
  int prefix_length;  // Block: its length in bits
  const char* reason;
};

// In order: the limited broadcast is named before the reserved block that holds it.
const UnusableRow kUnusable[] = {
    {Holds::Block,
     {0, 0, 0, 0},
     8,
     "in 0.0.0.0/8, which stands for this network, not for a device"},
    {Holds::Block, {127, 0, 0, 0}, 8, "a loopback address, which never leaves this PC"},
    {Holds::Block,
     {224, 0, 0, 0},
     4,
     "a multicast group (224.0.0.0/4), not one device's address: a device moved there is lost"},
    {Holds::Block,
     {255, 255, 255, 255},
     32,
     "the limited broadcast address, which every device of the LAN receives"},
    {Holds::Block, {240, 0, 0, 0}, 4, "reserved (240.0.0.0/4, class E), not a device's address"},
    {Holds::NetworkAddress, {}, 0, "the network address of the netmask "},
    {Holds::BroadcastAddress, {}, 0, "the broadcast address of the netmask "},
    {Holds::ThisPc, {}, 0, "an address of this PC, not of a device"},
};

std::uint32_t Bits(const Octets& octets) {
  return std::uint32_t{octets[0]} << 24 | std::uint32_t{octets[1]} << 16 |
         std::uint32_t{octets[2]} << 8 | octets[3];
}

std::uint32_t PrefixMask(int length) {
  return length == 0 ? 0 : ~std::uint32_t{0} << (32 - length);
}

// A netmask with a network and a broadcast address of its own: contiguous ones, and at least
// two host bits (a /31 link has two hosts and neither; a /32 is one host).
bool HasNetworkAndBroadcast(const Octets& netmask) {
  const std::uint32_t zeros = ~Bits(netmask);
  return (zeros & (zeros + 1)) == 0 && zeros >= 3;
}

bool RowHolds(const UnusableRow& row, const Octets& address, const AddressSurroundings& around) {
  const std::uint32_t bits = Bits(address);
  switch (row.holds) {
    case Holds::Block:
      return (bits & PrefixMask(row.prefix_length)) == Bits(row.base);
    case Holds::NetworkAddress:
      return around.netmask && HasNetworkAndBroadcast(*around.netmask) &&
             (bits & ~Bits(*around.netmask)) == 0;
    case Holds::BroadcastAddress:
      return around.netmask && HasNetworkAndBroadcast(*around.netmask) &&
             (bits | Bits(*around.netmask)) == ~std::uint32_t{0};
    case Holds::ThisPc:
      return std::find(around.this_pc.begin(), around.this_pc.end(), address) !=
             around.this_pc.end();
  }
  return false;
}

}  // namespace

std::optional<std::string> WhyNoDeviceAddress(const Octets& address,
                                              const AddressSurroundings& around) {
  for (const UnusableRow& row : kUnusable) {
    if (!RowHolds(row, address, around)) continue;
    std::string reason = row.reason;
    if (row.holds == Holds::NetworkAddress || row.holds == Holds::BroadcastAddress)
      reason += AddressText(*around.netmask);
    return reason;
  }
  return std::nullopt;
}

}  // namespace quenby
