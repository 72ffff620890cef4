// An unconfirmed move says where the device was seen, if anywhere, and what it did not take.
#include "cli/output/move_outcome.h"

#include <gtest/gtest.h>

namespace quenby::testing {
namespace {

DeviceRecord SeenAt(const char* ip, bool dhcp) {
  DeviceRecord record;
  record.ip = ip;
  record.netmask = "255.255.0.0";
  record.dhcp = dhcp ? "1" : "";
  return record;
}

TEST(MoveOutcome, SaysWhereTheDeviceStayed) {
  struct Case {
    std::optional<DeviceRecord> seen;
    const char* new_ip;
    const char* operation;
    const char* says;
  };
  const Case cases[] = {
      {std::nullopt, "10.77.1.50", "SetStaticAddress",
       "the device did not answer SetStaticAddress and was not seen since; it may have moved to "
       "10.77.1.50: run discover"},
      {std::nullopt, "", "SetDhcp",
       "the device did not answer SetDhcp and was not seen since; it may have moved to an address "
       "from its DHCP server: run discover"},
      {SeenAt("10.77.1.10", false), "10.77.1.50", "SetStaticAddress",
       "the device did not take the address 10.77.1.50: it is still at 10.77.1.10"},
      {SeenAt("10.77.1.10", false), "", "SetDhcp",
       "the device did not take DHCP: it is still at 10.77.1.10 with its DHCP client off"},
      {SeenAt("10.77.1.77", false), "10.77.1.50", "SetStaticAddress",
       "the device did not answer SetStaticAddress and did not take the address 10.77.1.50: it "
       "was seen at 10.77.1.77"},
      {SeenAt("10.77.1.50", false), "10.77.1.50", "SetStaticAddress",
       "the device did not answer SetStaticAddress; it was seen at 10.77.1.50 with the netmask "
       "255.255.0.0 and gateway none, not those asked for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(UnconfirmedMove(c.seen, "10.77.1.10", c.new_ip, c.operation), c.says);
  }
}

}  // namespace
}  // namespace quenby::testing
