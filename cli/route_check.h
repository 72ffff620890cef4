// Whether the system's own route to a device leaves by the interface that the device was found
// on. Connections that the program cannot bind to an interface (the SMB library's, WinINet's)
// follow that route, and on a PC whose LANs each hold a device at one address the route may lead
// to the other device.
#pragma once

#include <optional>
#include <string>

namespace quenby {

// The way the system's route to a device leaves the PC: the PC's address it leaves from, and
// the system's number of its interface (0 when the system does not say).
struct RouteWayOut {
  std::string address;
  unsigned index = 0;
};

// The decision, free of the system: empty when the route (none: no route at all) leaves by the
// interface `local_interface` of `local_ip`, where the device answered; otherwise why not, said
// for the user. Interfaces are compared when both are known, so that two addresses of one
// adapter count as one way out; addresses otherwise.
std::string RouteProblemOf(const std::string& device, const std::string& local_ip,
                           const std::optional<RouteWayOut>& route, unsigned local_interface);

// One file per platform: the way out of the system's route to `device` (its address from a UDP
// socket connected to it, which sends nothing; its interface the card on Linux,
// GetBestInterface on Windows), none when there is no route; and the interface that carries
// the PC's address `local_ip`, 0 when none is known.
std::optional<RouteWayOut> WayOutTo(const std::string& device);
unsigned InterfaceOf(const std::string& local_ip);

// Empty when a connection to `device` leaves by the interface of `local_ip` (or the system
// cannot say which way it leaves); otherwise why not, said for the user.
inline std::string RouteProblem(const std::string& device, const std::string& local_ip) {
  return RouteProblemOf(device, local_ip, WayOutTo(device), InterfaceOf(local_ip));
}

}  // namespace quenby
