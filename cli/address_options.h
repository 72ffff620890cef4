// The addresses a user types on quenbyctl's command line, checked before anything is sent: the
// strict form everywhere, and for set-static the rules of the window's Apply (with its
// messages) and a netmask whose ones are contiguous.
#pragma once

#include <string>
#include <string_view>

namespace quenby {

// The text to send ("%d.%d.%d.%d", or empty for no gateway), or the one-line reason the value
// is refused, which names the option.
struct CheckedAddress {
  std::string text;
  std::string error;
};

// --device (and any address that is only looked for): the form alone.
CheckedAddress CheckDeviceOption(std::string_view text);
CheckedAddress CheckIpOption(std::string_view text);
CheckedAddress CheckNetmaskOption(std::string_view text);
// "none" is no gateway.
CheckedAddress CheckGatewayOption(std::string_view text);

}  // namespace quenby
