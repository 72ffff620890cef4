// The network of one quenbyctl run.
#pragma once

#include <string>
#include <string_view>

#include "protocol/net_session.h"

namespace quenby {

// StartNetwork on the interfaces the command line uses (the machine's own on Linux, the host
// name's on Windows), or the one `iface` names (an index, a name or an address), with a ClientId
// of the run's own: runs started side by side never take each other's answers. False when the
// socket library cannot start; a choice that names no interface leaves `choice_error` said.
bool StartRunNetwork(NetSession& session, std::string_view group, std::string_view iface = {});

// The interfaces listed but not used, said for the user (empty when none was left out).
std::string LeftOutInterfaces(const NetSession& session);

// A seed that differs between processes started at the same moment.
unsigned RunSeed();

// Empty when some interface can reach a LAN; otherwise what the interfaces were, said for the
// user.
std::string UnusableInterfaces(const NetSession& session);

}  // namespace quenby
