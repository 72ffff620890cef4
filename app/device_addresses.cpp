#include "app/device_addresses.h"

#include "protocol/dotted_quad.h"

namespace quenby {

Octets AddressOctets(std::string_view text) {
  return DottedQuadBytes(text).value_or(Octets{});
}

Octets StandardAddressOctets(std::string_view text) {
  return DottedQuadBytes(text).value_or(Octets{255, 255, 255, 255});
}

bool IsZeroAddress(const Octets& octets) {
  return octets == Octets{};
}

bool SameSubnet(const Octets& device, const Octets& netmask, const Octets& local) {
  for (std::size_t i = 0; i < device.size(); ++i) {
    if ((device[i] & netmask[i]) != (local[i] & netmask[i])) return false;
  }
  return true;
}

}  // namespace quenby
