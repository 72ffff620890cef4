#include "cli/run_network.h"

#include <chrono>
#include <random>

#include "protocol/clock.h"
#include "protocol/socket_layer.h"

namespace quenby {

ClientId RunClientId() {
  std::random_device device;
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const std::uint64_t bits = ((std::uint64_t{device()} << 32) | device()) ^ ticks;
  ClientId id{};  // the bytes after the sixth stay zero, as the requests carry them
  for (int i = 0; i < 6; ++i) id[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return id;
}

bool StartRunNetwork(NetSession& session, std::string_view group) {
  if (!StartNetwork(session, PlatformSockets(), SystemClock(), group)) return false;
  session.client_id = RunClientId();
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
