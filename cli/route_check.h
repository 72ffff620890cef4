// Whether the system's own route to a device leaves by the interface that the device was found
// on. Connections that the program cannot bind to an interface (the SMB library's, WinINet's)
// follow that route, and on a PC whose LANs each hold a device at one address the route may lead
// to the other device.
#pragma once

#include <optional>
#include <string>

#include "protocol/socket_layer.h"

namespace quenby {

// The decision, free of the system: empty when the route (none: no route at all) leaves by the
// interface `local_interface` of `local_ip`, where the device answered; otherwise why not, said
// for the user. Interfaces are compared when both are known, so that two addresses of one
// adapter count as one way out; addresses otherwise.
std::string RouteProblemOf(const std::string& device, const std::string& local_ip,
                           const std::optional<RouteWayOut>& route, unsigned local_interface);

// Empty when a connection to `device` leaves by the interface of `local_ip` (or the system
// cannot say which way it leaves); otherwise why not, said for the user.
inline std::string RouteProblem(const std::string& device, const std::string& local_ip) {
  return RouteProblemOf(device, local_ip, WayOutTo(device), InterfaceOf(local_ip));
}

}  // namespace quenby
