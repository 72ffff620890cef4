#include "cli/route_check.h"

namespace quenby {

std::string RouteProblem(const std::string& device, const std::string& local_ip) {
  // No route at all: the connection fails by itself, and reaches no other device.
  const std::optional<std::string> source = RouteSource(device);
  if (!source || *source == local_ip || OneWayOut(*source, local_ip)) return {};
  return "the system's route to " + device + " leaves by " + *source + ", not by " + local_ip +
         " where the device answered";
}

}  // namespace quenby
