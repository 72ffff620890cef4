// Windows: the link of each IPv4 address of the machine's adapters, for the interface list.
#pragma once

#include <map>
#include <string>

#include "protocol/link_kind.h"

namespace quenby {

// Dotted address -> its adapter's facts; empty when the system cannot say.
std::map<std::string, AdapterFacts> AdapterLinksByAddress();

}  // namespace quenby
