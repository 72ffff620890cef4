// What an address change that got no answer is reported as, once discovery has looked for the
// device by its id and did not see the change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/device_table.h"

namespace quenby {

// The failure's line for a device that was at `old_ip` and was asked to move to `new_ip` (empty:
// to DHCP) by `operation`: not seen at all, seen where it was (it did not take the change), or
// seen at another address without it.
std::string UnconfirmedMove(const std::optional<DeviceRecord>& seen, std::string_view old_ip,
                            std::string_view new_ip, std::string_view operation);

}  // namespace quenby
