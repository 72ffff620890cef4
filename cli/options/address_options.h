// The addresses a user types on quenbyctl's command line, checked before anything is sent: the
// strict form everywhere, for set-static the rules of the window's Apply (with its messages) and
// a netmask whose ones are contiguous, and for a device's address, where it is or where it goes,
// none that no device can have (cli/unusable_addresses.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/socket_layer.h"

namespace quenby {

// The text to send ("%d.%d.%d.%d", or empty for no gateway), or the one-line reason the value
// is refused, which names the option.
struct CheckedAddress {
  std::string text;
  std::string error;
};

// --device (and any address that is only looked for): the form, and no address in a block that
// names no single device.
CheckedAddress CheckDeviceOption(std::string_view text);
CheckedAddress CheckIpOption(std::string_view text);
CheckedAddress CheckNetmaskOption(std::string_view text);
// "none" is no gateway.
CheckedAddress CheckGatewayOption(std::string_view text);

// What the PC itself adds to those checks, once its interfaces are listed; empty when the
// address passes. --device: none of the PC's own addresses. --ip (already checked alone): none of
// the PC's addresses, nor the network or broadcast address of `netmask` (given, or the device's
// own; a text that is no contiguous netmask adds nothing).
std::string RefusedOnThisPc(std::string_view device, const std::vector<LocalInterface>& pc);
std::string RefusedNewAddress(std::string_view ip, std::string_view netmask,
                              const std::vector<LocalInterface>& pc);

// set-static's gateway when it is not given but kept as the device has it (`gateway`): the reason
// to refuse the move, naming --gateway, when the new address and netmask leave it outside their
// subnet (the device would lose its way off the LAN without a word); empty when it lies inside,
// when there is none, or when a text is no address or no netmask.
std::string KeptGatewayOutside(std::string_view ip, std::string_view netmask,
                               std::string_view gateway);

}  // namespace quenby
