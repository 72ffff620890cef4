// Apply's octet rules: each control's ranges, the first failing octet, and the blank gateway.
#include <gtest/gtest.h>

#include "protocol/address_rules.h"
#include "protocol/message.h"

namespace quenby {
namespace {

struct RuleCase {
  AddressField field;
  Octets octets;
  bool blank;
  int octet;  // -1: passes
  const char* message;
};

constexpr auto kIp = AddressField::IpAddress;
constexpr auto kMask = AddressField::Netmask;
constexpr auto kGateway = AddressField::Gateway;

const RuleCase kCases[] = {
    {kIp, {10, 77, 1, 50}, false, -1, nullptr},
    {kIp, {0, 1, 2, 3}, false, 0, "Invalid IP address in 1st digit. It should be 1-254."},
    {kIp, {255, 1, 2, 3}, false, 0, "Invalid IP address in 1st digit. It should be 1-254."},
    {kIp, {10, 255, 0, 1}, false, 1, "Invalid IP address in 2nd digit. It should be 0-254."},
    {kIp, {10, 0, 255, 1}, false, 2, "Invalid IP address in 3rd digit. It should be 0-254."},
    {kIp, {10, 0, 0, 0}, false, 3, "Invalid IP address in 4th digit. It should be 1-254."},
    {kIp, {10, 0, 0, 255}, false, 3, "Invalid IP address in 4th digit. It should be 1-254."},
    {kIp, {0, 255, 255, 0}, false, 0, "Invalid IP address in 1st digit. It should be 1-254."},
    {kIp, {254, 254, 254, 254}, false, -1, nullptr},
    {kIp, {1, 0, 0, 1}, false, -1, nullptr},
    {kMask, {255, 255, 255, 0}, false, -1, nullptr},
    {kMask, {255, 0, 255, 0}, false, -1, nullptr},  // need not be contiguous
    {kMask,
     {0, 255, 255, 0},
     false,
     0,
     "Invalid subnet mask address in 1st digit. It should be 1-255."},
    {kMask,
     {255, 255, 255, 255},
     false,
     3,
     "Invalid subnet mask address in 4th digit. It should be 0-254."},
    {kMask, {1, 0, 0, 254}, false, -1, nullptr},
    {kGateway, {0, 0, 0, 0}, true, -1, nullptr},
    {kGateway,
     {0, 0, 0, 0},
     false,
     0,
     "Invalid gateway IP address in 1st digit. It should be 1-255."},
    {kGateway,
     {192, 168, 0, 255},
     false,
     3,
     "Invalid gateway IP address in 4th digit. It should be 1-254."},
    {kGateway,
     {192, 168, 0, 0},
     false,
     3,
     "Invalid gateway IP address in 4th digit. It should be 1-254."},
    {kGateway, {255, 255, 255, 1}, false, -1, nullptr},
    {kGateway, {10, 77, 1, 1}, false, -1, nullptr},
};

TEST(AddressRules, ReportTheFirstOctetThatBreaksItsRule) {
  for (const RuleCase& c : kCases) {
    SCOPED_TRACE(AddressText(c.octets) + " in control " +
                 std::to_string(static_cast<int>(c.field)));
    const auto fault = CheckAddress(c.field, c.octets, c.blank);
    if (c.octet < 0) {
      EXPECT_FALSE(fault.has_value()) << fault->message;
      continue;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->octet, c.octet);
    EXPECT_STREQ(fault->message, c.message);
  }
}

}  // namespace
}  // namespace quenby
