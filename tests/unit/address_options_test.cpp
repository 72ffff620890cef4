// quenbyctl's address options: the reason a value is refused, naming the option.
#include "cli/address_options.h"

#include <gtest/gtest.h>

namespace quenby::testing {
namespace {

struct OptionCase {
  CheckedAddress (*check)(std::string_view);
  const char* text;
  const char* sent;  // nullptr: refused
  const char* says;  // part of the reason
};

const OptionCase kCases[] = {
    {CheckDeviceOption, "10.77.1.10", "10.77.1.10", nullptr},
    {CheckDeviceOption, "10.77.1.010", nullptr, "--device '10.77.1.010': not four decimal"},
    {CheckIpOption, "10.77.1.50", "10.77.1.50", nullptr},
    {CheckIpOption, "10.77.1.050", nullptr, "--ip '10.77.1.050': not four decimal"},
    {CheckIpOption, "", nullptr, "--ip '': not four decimal"},
    {CheckIpOption, "127.0.0.1", nullptr, "IP address input error. Please try again."},
    {CheckIpOption, "127.9.9.9", nullptr, "IP address input error. Please try again."},
    {CheckIpOption, "10.77.1.0", nullptr, "Invalid IP address in 4th digit. It should be 1-254."},
    {CheckIpOption, "255.1.1.1", nullptr, "Invalid IP address in 1st digit. It should be 1-254."},
    {CheckNetmaskOption, "255.255.255.0", "255.255.255.0", nullptr},
    {CheckNetmaskOption, "255.255.254.0", "255.255.254.0", nullptr},
    {CheckNetmaskOption, "128.0.0.0", "128.0.0.0", nullptr},
    {CheckNetmaskOption, "255.0.255.0", nullptr, "--netmask '255.0.255.0': its ones are not"},
    {CheckNetmaskOption, "255.255.255.1", nullptr, "its ones are not contiguous"},
    {CheckNetmaskOption, "0.0.0.0", nullptr, "Invalid subnet mask address in 1st digit."},
    {CheckNetmaskOption, "255.255.255.255", nullptr, "Invalid subnet mask address in 4th digit."},
    {CheckGatewayOption, "10.77.1.1", "10.77.1.1", nullptr},
    {CheckGatewayOption, "none", "", nullptr},
    {CheckGatewayOption, "", nullptr, "--gateway '': not four decimal"},
    {CheckGatewayOption, "0.0.0.0", nullptr, "Invalid gateway IP address in 1st digit."},
    {CheckGatewayOption, "10.77.1.255", nullptr, "Invalid gateway IP address in 4th digit."},
};

TEST(AddressOptions, RefuseWithTheReasonOrGiveTheTextToSend) {
  for (const OptionCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const CheckedAddress checked = c.check(c.text);
    if (c.sent != nullptr) {
      EXPECT_EQ(checked.error, "");
      EXPECT_EQ(checked.text, c.sent);
    } else {
      EXPECT_NE(checked.error.find(c.says), std::string::npos) << checked.error;
      EXPECT_EQ(checked.error.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace quenby::testing
