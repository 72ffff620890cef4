// The route's way out on Linux: the source address the kernel picks for a UDP socket connected
// to the device (connecting sends nothing), and the card that carries it, compared with the card
// of the device's interface, so that two addresses of one card count as one way out.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cli/route_check.h"

namespace quenby {
namespace {

// The index of the card that carries `address`, or 0.
unsigned CardIndexOf(in_addr address) {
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

std::string Dotted(in_addr address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

}  // namespace

std::string RouteProblem(const std::string& device, const std::string& local_ip) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(445);
  in_addr local{};
  if (inet_pton(AF_INET, device.c_str(), &to.sin_addr) != 1 ||
      inet_pton(AF_INET, local_ip.c_str(), &local) != 1)
    return {};
  const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return {};
  sockaddr_in from{};
  socklen_t length = sizeof from;
  const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0;
  close(probe);
  // No route at all: the connection fails by itself, and reaches no other device.
  if (!routed) return {};
  if (from.sin_addr.s_addr == local.s_addr) return {};
  const unsigned card = CardIndexOf(from.sin_addr);
  if (card != 0 && card == CardIndexOf(local)) return {};
  return RouteLeavesElsewhere(device, local_ip, Dotted(from.sin_addr));
}

}  // namespace quenby
