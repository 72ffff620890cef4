// Addresses typed by a person: four plain decimal numbers or nothing.
#include "protocol/typed_address.h"

#include <gtest/gtest.h>

#include "protocol/message.h"

namespace quenby::testing {
namespace {

TEST(TypedAddress, TakesOnlyFourPlainDecimalNumbers) {
  for (const char* good : {"10.77.1.50", "0.0.0.0", "255.255.255.255", "1.0.10.100"}) {
    const auto bytes = ParseTypedAddress(good);
    ASSERT_TRUE(bytes.has_value()) << good;
    EXPECT_EQ(AddressText(*bytes), good);
  }
  for (const char* bad :
       {"10.77.1.050", "010.1.1.1",  "00.1.1.1",          "10.77.1",    "10.1",
        "10",          "",           "10.77.1.256",       "1000.1.1.1", "+10.77.1.5",
        "10.-1.1.5",   " 10.77.1.5", "10.77.1.5 ",        "10.77 .1.5", "10.77.1.5.",
        ".10.77.1.5",  "10..1.5",    "10.77.1.5.6",       "0x0a.1.1.1", "10.77.1.5\n",
        "1e1.1.1.1",   "10,77,1,5",  "10.77.1.4294967306"}) {
    EXPECT_FALSE(ParseTypedAddress(bad).has_value()) << "'" << bad << "'";
  }
  EXPECT_FALSE(ParseTypedAddress(std::string_view("10.77.1.5\0", 10)).has_value());
}

}  // namespace
}  // namespace quenby::testing
