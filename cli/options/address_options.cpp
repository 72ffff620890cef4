#include "cli/options/address_options.h"

#include <bit>

#include "cli/options/unusable_addresses.h"
#include "protocol/address_rules.h"
#include "protocol/dotted_quad.h"
#include "protocol/message.h"
#include "protocol/typed_address.h"

namespace quenby {
namespace {

std::string Reason(std::string_view option, std::string_view text, std::string_view why) {
  return std::string(option) + " '" + std::string(text) + "': " + std::string(why);
}

CheckedAddress Refused(std::string_view option, std::string_view text, std::string_view why) {
  return {{}, Reason(option, text, why)};
}

// The form, then the blocks that name no device (not for a netmask or a gateway), which say
// what the address is (a multicast group, the limited broadcast, a loopback address), then the
// window's rule table for `field` (none for --device).
CheckedAddress Check(std::string_view option, std::string_view text, const AddressField* field,
                     bool device_address) {
  const auto octets = ParseTypedAddress(text);
  if (!octets)
    return Refused(option, text,
                   "not four decimal numbers 0 to 255 joined by dots, without leading zeros");
  if (device_address)
    if (const auto why = WhyNoDeviceAddress(*octets)) return Refused(option, text, *why);
  if (field != nullptr)
    if (const auto fault = CheckAddress(*field, *octets, false))
      return Refused(option, text, fault->message);
  return {AddressText(*octets), {}};
}

bool Contiguous(const Octets& mask) {
  const std::uint32_t zeros = ~HostOrder(mask);
  return (zeros & (zeros + 1)) == 0;  // the zeros are one run at the low end
}

AddressSurroundings OnThisPc(const std::vector<LocalInterface>& pc) {
  AddressSurroundings around;
  for (const LocalInterface& interface : pc)
    if (const auto octets = ParseTypedAddress(interface.address)) around.this_pc.push_back(*octets);
  return around;
}

std::string RefusedWith(std::string_view option, std::string_view text,
                        const AddressSurroundings& around) {
  const auto octets = ParseTypedAddress(text);
  if (!octets) return {};  // refused already, by the form
  const auto why = WhyNoDeviceAddress(*octets, around);
  return why ? Reason(option, text, *why) : std::string();
}

}  // namespace

CheckedAddress CheckDeviceOption(std::string_view text) {
  if (text.empty()) return Refused("--device", text, "an empty address");
  return Check("--device", text, nullptr, true);
}

CheckedAddress CheckIpOption(std::string_view text) {
  const AddressField field = AddressField::IpAddress;
  return Check("--ip", text, &field, true);
}

CheckedAddress CheckNetmaskOption(std::string_view text) {
  const AddressField field = AddressField::Netmask;
  CheckedAddress checked = Check("--netmask", text, &field, false);
  if (checked.error.empty() && !Contiguous(*ParseTypedAddress(text)))
    return Refused("--netmask", text, "its ones are not contiguous, so it is no netmask");
  return checked;
}

CheckedAddress CheckGatewayOption(std::string_view text) {
  if (text == "none") return {};
  const AddressField field = AddressField::Gateway;
  return Check("--gateway", text, &field, false);
}

std::string RefusedOnThisPc(std::string_view device, const std::vector<LocalInterface>& pc) {
  return RefusedWith("--device", device, OnThisPc(pc));
}

std::string RefusedNewAddress(std::string_view ip, std::string_view netmask,
                              const std::vector<LocalInterface>& pc) {
  AddressSurroundings around = OnThisPc(pc);
  around.netmask = ParseTypedAddress(netmask);
  return RefusedWith("--ip", ip, around);
}

std::string KeptGatewayOutside(std::string_view ip, std::string_view netmask,
                               std::string_view gateway) {
  const auto address = ParseTypedAddress(ip);
  const auto mask = ParseTypedAddress(netmask);
  const auto kept = ParseTypedAddress(gateway);
  if (!address || !mask || !kept || !Contiguous(*mask)) return {};
  const std::uint32_t ones = HostOrder(*mask);
  if ((HostOrder(*address) & ones) == (HostOrder(*kept) & ones)) return {};
  const std::uint32_t network = HostOrder(*address) & ones;
  const Octets network_octets{
      static_cast<std::uint8_t>(network >> 24), static_cast<std::uint8_t>(network >> 16),
      static_cast<std::uint8_t>(network >> 8), static_cast<std::uint8_t>(network)};
  const int prefix_length = std::popcount(ones);
  return "the device's gateway " + AddressText(*kept) + " lies outside " +
         AddressText(network_octets) + "/" + std::to_string(prefix_length) +
         ", the subnet of the new address and netmask, where the device could not reach it: "
         "give --gateway (an address in that subnet, or none)";
}

}  // namespace quenby
