// Whether the system's own route to a device leaves by the interface that the device was found
// on. Connections that the program cannot bind to an interface (the SMB library's, WinINet's)
// follow that route, and on a PC whose LANs each hold a device at one address the route may lead
// to the other device.
#pragma once

#include <optional>
#include <string>

namespace quenby {

// Empty when a connection to `device` leaves by the interface of `local_ip` (or the system
// cannot say which way it leaves); otherwise why not, said for the user.
std::string RouteProblem(const std::string& device, const std::string& local_ip);

// One file per platform: the address of the PC that the system's route to `device` leaves by
// (a UDP socket connected to it, which sends nothing), none when there is no route; and whether
// two addresses of the PC are one way out (on Linux two addresses of one card).
std::optional<std::string> RouteSource(const std::string& device);
bool OneWayOut(const std::string& address, const std::string& other);

}  // namespace quenby
