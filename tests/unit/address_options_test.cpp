// quenbyctl's address options: the reason a value is refused, naming the option.
#include "cli/options/address_options.h"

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
    // No device answers there: refused at once rather than after a discovery's wait.
    {CheckDeviceOption, "0.0.0.0", nullptr, "--device '0.0.0.0': in 0.0.0.0/8"},
    {CheckDeviceOption, "255.255.255.255", nullptr, "the limited broadcast address"},
    {CheckDeviceOption, "224.0.0.1", nullptr, "--device '224.0.0.1': a multicast group"},
    {CheckDeviceOption, "127.0.0.1", nullptr, "a loopback address"},
    {CheckDeviceOption, "250.1.1.1", nullptr, "class E"},
    {CheckDeviceOption, "10.77.1.255", "10.77.1.255", nullptr},  // its netmask is not known
    {CheckIpOption, "10.77.1.50", "10.77.1.50", nullptr},
    {CheckIpOption, "10.77.1.050", nullptr, "--ip '10.77.1.050': not four decimal"},
    {CheckIpOption, "", nullptr, "--ip '': not four decimal"},
    {CheckDeviceOption, "", nullptr, "--device '': an empty address"},
    // The blocks that name no device first, saying what the address is, before the window's
    // octet rules, whose messages name only a digit.
    {CheckIpOption, "127.0.0.1", nullptr, "--ip '127.0.0.1': a loopback address"},
    {CheckIpOption, "127.0.0.5", nullptr, "--ip '127.0.0.5': a loopback address"},
    {CheckIpOption, "239.255.255.250", nullptr, "--ip '239.255.255.250': a multicast group"},
    {CheckIpOption, "255.255.255.255", nullptr, "--ip '255.255.255.255': the limited broadcast"},
    {CheckIpOption, "255.1.1.1", nullptr, "--ip '255.1.1.1': reserved (240.0.0.0/4, class E)"},
    {CheckIpOption, "0.1.2.3", nullptr, "--ip '0.1.2.3': in 0.0.0.0/8"},
    {CheckIpOption, "224.1.1.1", nullptr, "--ip '224.1.1.1': a multicast group"},
    {CheckIpOption, "240.1.1.1", nullptr, "class E"},
    // Then the window's rules, with its messages.
    {CheckIpOption, "10.77.1.0", nullptr, "Invalid IP address in 4th digit. It should be 1-254."},
    {CheckIpOption, "10.255.1.1", nullptr, "Invalid IP address in 2nd digit. It should be 0-254."},
    {CheckIpOption, "223.1.1.1", "223.1.1.1", nullptr},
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

TEST(AddressOptions, WhatThePcAndTheNetmaskAdd) {
  const std::vector<LocalInterface> pc = {{"eth0", "10.77.1.2"}, {"eth1", "10.77.2.2"}};
  struct Case {
    const char* ip;
    const char* netmask;
    const char* says;  // empty: passes
  };
  const Case cases[] = {
      {"10.77.2.2", "255.255.255.0", "--ip '10.77.2.2': an address of this PC"},
      {"10.77.1.127", "255.255.255.128",
       "--ip '10.77.1.127': the broadcast address of the "
       "netmask 255.255.255.128"},
      {"10.77.1.128", "255.255.255.128", "the network address of the netmask 255.255.255.128"},
      {"10.77.1.127", "255.255.255.0", ""},
      // The device's own netmask, as it came: a text that is no netmask adds nothing.
      {"10.77.1.127", "255.255.255.128 ", ""},
      {"10.77.1.127", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ip) + " " + c.netmask);
    const std::string refused = RefusedNewAddress(c.ip, c.netmask, pc);
    if (*c.says == '\0')
      EXPECT_EQ(refused, "");
    else
      EXPECT_NE(refused.find(c.says), std::string::npos) << refused;
  }
  EXPECT_EQ(RefusedOnThisPc("10.77.1.2", pc),
            "--device '10.77.1.2': an address of this PC, not of a device");
  EXPECT_EQ(RefusedOnThisPc("10.77.1.3", pc), "");
}

TEST(AddressOptions, AKeptGatewayOutsideTheNewSubnetIsRefused) {
  struct Case {
    const char* ip;
    const char* netmask;
    const char* gateway;  // the device's, kept
    const char* says;     // empty: passes
  };
  const Case cases[] = {
      {"10.88.1.49", "255.255.255.252", "10.88.1.1",
       "the device's gateway 10.88.1.1 lies outside 10.88.1.48/30, the subnet of the new address "
       "and netmask, where the device could not reach it: give --gateway (an address in that "
       "subnet, or none)"},
      {"10.88.1.49", "255.255.255.0", "10.88.1.1", ""},
      {"10.88.1.49", "255.255.255.252", "10.88.1.50", ""},                       // inside the /30
      {"10.99.0.5", "255.255.255.0", "10.88.1.1", "lies outside 10.99.0.0/24"},  // moved away
      {"10.88.1.49", "255.255.255.252", "", ""},       // no gateway: nothing to lose
      {"10.88.1.49", "255.0.255.0", "10.88.1.1", ""},  // no netmask: the device's own, as it is
      {"10.88.1.49", "0.0.0.0", "10.88.1.1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ip) + " " + c.netmask + " " + c.gateway);
    const std::string refused = KeptGatewayOutside(c.ip, c.netmask, c.gateway);
    if (*c.says == '\0')
      EXPECT_EQ(refused, "");
    else
      EXPECT_NE(refused.find(c.says), std::string::npos) << refused;
  }
}

}  // namespace
}  // namespace quenby::testing
