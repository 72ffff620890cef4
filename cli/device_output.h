// How quenbyctl shows the devices it found: an aligned table for people, JSON for programs.
#pragma once

#include <string>

#include "protocol/device_table.h"
#include "protocol/net_session.h"
#include "protocol/printable_text.h"

namespace quenby {

std::string DeviceIdHex(const DeviceKey& key);
// A device's interface as the command line shows it and --iface takes it: its index among the
// interfaces listed, and "INDEX (LOCAL_IP)".
int InterfaceNumber(const DeviceRecord& device, const NetSession& session);
std::string InterfaceText(const DeviceRecord& device, const NetSession& session);
std::string DevicesAsTable(const DeviceTable& devices, const NetSession& session);
std::string DevicesAsJson(const DeviceTable& devices, const NetSession& session);

}  // namespace quenby
