// The network of one quenbyctl run.
#pragma once

#include <string>
#include <string_view>

#include "protocol/net_session.h"

namespace quenby {

// StartNetwork on the interfaces the command line uses (the machine's own on Linux, the host
// name's on Windows), or the one `iface` names (an index, a name or an address), with a ClientId
// of the run's own, so that runs started side by side do not take each other's answers. False
// when the socket library cannot start; a choice that names no interface leaves `choice_error`
// said.
bool StartRunNetwork(NetSession& session, std::string_view group, std::string_view iface = {});

// Stops the session's network when a run leaves its scope, whichever way.
struct NetworkStop {
  NetSession& session;
  ~NetworkStop() { StopNetwork(session); }
};

// The interfaces that the cap of kMaxInterfaces left out, said for the user; empty when it
// left none out, as when --iface chose one.
std::string LeftOutInterfaces(const NetSession& session);

// The six bytes of a ClientId that the replies echo, all 48 drawn from the system's random
// source and mixed with a high-resolution clock: two runs share one only by a 1 in 2^48 chance,
// where a seed for the C library's generator would give at most 2^32 different ones.
ClientId RunClientId();

// Empty when some interface can reach a LAN; otherwise what the interfaces were, said for the
// user.
std::string UnusableInterfaces(const NetSession& session);

}  // namespace quenby
