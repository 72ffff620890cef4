// The network of one quenbyctl run.
#pragma once

#include <string>
#include <string_view>

#include "protocol/net_session.h"

namespace quenby {

// StartNetwork with a ClientId of the run's own: runs started side by side never take each
// other's answers. False when the socket library cannot start.
bool StartRunNetwork(NetSession& session, std::string_view group);

// A seed that differs between processes started at the same moment.
unsigned RunSeed();

// Empty when some interface can reach a LAN; otherwise what the host's name resolved to, said
// for the user.
std::string UnusableInterfaces(const NetSession& session);

}  // namespace quenby
