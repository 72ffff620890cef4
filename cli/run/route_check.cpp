#include "cli/run/route_check.h"

namespace quenby {

std::string RouteProblemOf(const std::string& device, const std::string& local_ip,
                           const std::optional<RouteWayOut>& route, unsigned local_interface) {
  // No route at all: the connection fails by itself, and reaches no other device.
  if (!route || route->address == local_ip) return {};
  if (route->index != 0 && route->index == local_interface) return {};
  return "the system's route to " + device + " leaves by " + route->address + ", not by " +
         local_ip + " where the device answered";
}

}  // namespace quenby
