// How quenbyctl shows the devices it found: an aligned table for people, JSON for programs.
#pragma once

#include <string>

#include "protocol/device_table.h"
#include "protocol/net_session.h"
#include "protocol/printable_text.h"

namespace quenby {

// A text from a device as a terminal line shows it: control bytes as '?' (Printable), and each
// byte that is not part of valid UTF-8 as "\xNN", so that the output stays text for the tools
// that read it (grep, a pager), as the JSON, which replaces such bytes, does.
std::string ShownText(const std::string& text);
// A name in a message: ShownText between single quotes, so that its blanks show ('NAS-ONE ').
std::string Quoted(const std::string& text);

std::string DeviceIdHex(const DeviceKey& key);
// A device's interface as the command line shows it and --iface takes it: its index among the
// interfaces listed, and "INDEX (LOCAL_IP)".
int InterfaceNumber(const DeviceRecord& device, const NetSession& session);
std::string InterfaceText(const DeviceRecord& device, const NetSession& session);
std::string DevicesAsTable(const DeviceTable& devices, const NetSession& session);
// The lines a listing adds on standard error, each "quenbyctl: ...": every device that the table
// left out because a device of another id answered for its address first (as the window leaves
// it out), and `unlisted` more devices that answered than a listing reads.
std::string ListingNotes(const DeviceTable& devices, const NetSession& session, int unlisted);
// One line, as every --json output.
std::string DevicesAsJson(const DeviceTable& devices, const NetSession& session);

}  // namespace quenby
