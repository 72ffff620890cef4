// The route's way out on Windows, compared by address.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "cli/route_check.h"

namespace quenby {

std::optional<std::string> RouteSource(const std::string& device) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(445);
  if (inet_pton(AF_INET, device.c_str(), &to.sin_addr) != 1) return std::nullopt;
  const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (probe == INVALID_SOCKET) return std::nullopt;
  sockaddr_in from{};
  int length = sizeof from;
  const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0;
  closesocket(probe);
  char text[INET_ADDRSTRLEN] = {};
  if (!routed || inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) == nullptr)
    return std::nullopt;
  return text;
}

bool OneWayOut(const std::string& address, const std::string& other) {
  return address == other;
}

}  // namespace quenby
