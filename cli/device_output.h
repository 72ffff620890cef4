// How quenbyctl shows the devices it found: an aligned table for people, JSON for programs.
#pragma once

#include <string>

#include "protocol/device_table.h"
#include "protocol/net_session.h"

namespace quenby {

std::string DeviceIdHex(const DeviceKey& key);
// Texts from the network made safe for a terminal: control bytes become '?'.
std::string Printable(const std::string& text);
std::string DevicesAsTable(const DeviceTable& devices, const NetSession& session);
std::string DevicesAsJson(const DeviceTable& devices, const NetSession& session);

}  // namespace quenby
