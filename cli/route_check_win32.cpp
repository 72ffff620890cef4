// The route's way out on Windows: the source address the system picks for a UDP socket
// connected to the device (connecting sends nothing), compared with the device's interface.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "cli/route_check.h"

namespace quenby {

std::string RouteProblem(const std::string& device, const std::string& local_ip) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(445);
  in_addr local{};
  if (inet_pton(AF_INET, device.c_str(), &to.sin_addr) != 1 ||
      inet_pton(AF_INET, local_ip.c_str(), &local) != 1)
    return {};
  const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (probe == INVALID_SOCKET) return {};
  sockaddr_in from{};
  int length = sizeof from;
  const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0;
  closesocket(probe);
  // No route at all: the connection fails by itself, and reaches no other device.
  if (!routed) return {};
  if (from.sin_addr.s_addr == local.s_addr) return {};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  return RouteLeavesElsewhere(device, local_ip, text);
}

}  // namespace quenby
