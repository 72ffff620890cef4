// Whether the system's own route to a device leaves by the interface that the device was found
// on. Connections that the program cannot bind to an interface (the SMB library's, WinINet's)
// follow that route, and on a PC whose LANs each hold a device at one address the route may lead
// to the other device.
#pragma once

#include <string>

namespace quenby {

// Empty when a connection to `device` leaves by the interface of `local_ip` (or the system
// cannot say which way it leaves); otherwise why not, said for the user.
std::string RouteProblem(const std::string& device, const std::string& local_ip);

// The problem said when the route leaves by `source` (an address of the PC).
inline std::string RouteLeavesElsewhere(const std::string& device, const std::string& local_ip,
                                        const std::string& source) {
  return "the system's route to " + device + " leaves by " + source + ", not by " + local_ip +
         " where the device answered";
}

}  // namespace quenby
