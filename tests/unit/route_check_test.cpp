// The route check's decision: whether the system's route to a device leaves by the interface the
// device answered on, by interface where the system names it, by address where it does not.
#include <gtest/gtest.h>

#include "cli/run/route_check.h"

namespace quenby {
namespace {

TEST(RouteCheck, TheRouteMustLeaveByTheInterfaceTheDeviceAnsweredOn) {
  const struct {
    const char* what;
    std::optional<RouteWayOut> route;
    unsigned local_interface;
    bool refused;
  } cases[] = {
      {"no route: the connection fails by itself", std::nullopt, 7, false},
      {"the same address", RouteWayOut{"10.77.1.2", 7}, 7, false},
      {"the same address, interfaces unknown", RouteWayOut{"10.77.1.2", 0}, 0, false},
      // Two addresses of one adapter: heard on the first, the route leaves by the second.
      {"another address of the same interface", RouteWayOut{"10.77.1.3", 7}, 7, false},
      {"another interface", RouteWayOut{"10.77.2.2", 8}, 7, true},
      {"another address, the route's interface unknown", RouteWayOut{"10.77.1.3", 0}, 7, true},
      {"another address, the device's interface unknown", RouteWayOut{"10.77.1.3", 7}, 0, true},
      {"another address, neither interface known", RouteWayOut{"10.77.1.3", 0}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string problem =
        RouteProblemOf("10.77.1.10", "10.77.1.2", c.route, c.local_interface);
    if (!c.refused) {
      EXPECT_EQ(problem, "");
      continue;
    }
    EXPECT_EQ(problem, "the system's route to 10.77.1.10 leaves by " + c.route->address +
                           ", not by 10.77.1.2 where the device answered");
  }
}

}  // namespace
}  // namespace quenby
