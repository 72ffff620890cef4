#include "cli/run_network.h"

#include <chrono>
#include <random>

#include "protocol/clock.h"
#include "protocol/socket_layer.h"

namespace quenby {

unsigned RunSeed() {
  std::random_device device;
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return device() ^ static_cast<unsigned>(ticks) ^ static_cast<unsigned>(ticks >> 32);
}

bool StartRunNetwork(NetSession& session, std::string_view group) {
  if (!StartNetwork(session, PlatformSockets(), SystemClock(), group)) return false;
  session.client_id = MakeClientId(RunSeed());
  return true;
}

std::string UnusableInterfaces(const NetSession& session) {
  std::string addresses;
  for (int i = 0; i < session.iface_count; ++i) {
    if (session.local_ip[i].rfind("127.", 0) != 0) return {};
    addresses += (addresses.empty() ? "" : ", ") + session.local_ip[i];
  }
  return addresses.empty()
             ? "the host's own name resolves to no IPv4 address, so there is no interface to use"
             : "the host's own name resolves only to loopback addresses (" + addresses +
                   "), so there is no interface to use";
}

}  // namespace quenby
