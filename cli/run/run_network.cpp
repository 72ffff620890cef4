#include "cli/run/run_network.h"

#include <algorithm>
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

bool StartRunNetwork(NetSession& session, std::string_view group, std::string_view iface) {
  if (!StartNetwork(session, PlatformSockets(), SystemClock(), group,
                    InterfaceSource::OwnInterfaces, iface))
    return false;
  for (int i = 0; i < session.iface_count; ++i)
    session.sockets->WidenReceiveQueue(session.recv_socket[i]);
  session.client_id = RunClientId();
  return true;
}

std::string LeftOutInterfaces(const NetSession& session) {
  // Only the cap leaves interfaces out unasked: one chosen with --iface leaves the rest by choice.
  if (session.iface_count < kMaxInterfaces ||
      static_cast<int>(session.listed.size()) <= session.iface_count)
    return {};
  std::string left_out;
  for (int i = 0; i < static_cast<int>(session.listed.size()); ++i) {
    if (std::find(session.iface_number.begin(), session.iface_number.begin() + session.iface_count,
                  i) != session.iface_number.begin() + session.iface_count)
      continue;
    const LocalInterface& interface = session.listed[i];
    left_out += (left_out.empty() ? "" : ", ") + std::to_string(i) + " " +
                (interface.name.empty() ? "" : interface.name + " ") + "(" + interface.address +
                ")";
  }
  return std::to_string(session.listed.size()) + " interfaces, " +
         std::to_string(session.iface_count) + " used; left out: " + left_out +
         " (choose one with --iface)";
}

std::string UnusableInterfaces(const NetSession& session) {
#ifndef _WIN32
  // The machine's own interfaces: loopback is never among them.
  if (session.iface_count == 0 && session.choice_error.empty())
    return "no interface is up with an IPv4 address and multicast, loopback aside, so there is "
           "no interface to use";
#endif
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
