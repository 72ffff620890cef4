// The route's way out on Linux, compared by card, so that two addresses of one card count as
// one way out.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cli/route_check.h"

namespace quenby {
namespace {

// The index of the card that carries `dotted`, or 0.
unsigned CardIndexOf(const std::string& dotted) {
  in_addr address{};
  if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) return 0;
  unsigned index = 0;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return 0;
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr != address.s_addr)
      continue;
    const std::string label = entry->ifa_name;  // "eth0:1" is an address of eth0
    index = if_nametoindex(label.substr(0, label.find(':')).c_str());
    break;
  }
  freeifaddrs(list);
  return index;
}

}  // namespace

std::optional<RouteWayOut> WayOutTo(const std::string& device) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(445);
  if (inet_pton(AF_INET, device.c_str(), &to.sin_addr) != 1) return std::nullopt;
  const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return std::nullopt;
  sockaddr_in from{};
  socklen_t length = sizeof from;
  const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0;
  close(probe);
  char text[INET_ADDRSTRLEN] = {};
  if (!routed || inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) == nullptr)
    return std::nullopt;
  return RouteWayOut{text, CardIndexOf(text)};
}

unsigned InterfaceOf(const std::string& local_ip) {
  return CardIndexOf(local_ip);
}

}  // namespace quenby
