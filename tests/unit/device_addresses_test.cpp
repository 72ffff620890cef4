// The device list's address decisions: what an address control shows of a row's text, and the
// subnet test that greys the buttons which need the device in the PC's own subnet.
#include "app/device_addresses.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(AddressOctets, ShowsWhatTheClassicConversionReads) {
  const struct {
    const char* text;
    Octets octets;
  } cases[] = {
      {"10.77.1.10", {10, 77, 1, 10}},
      {"255.255.255.0", {255, 255, 255, 0}},
      {"10.1", {10, 0, 0, 1}},  // the classic short forms
      {"0x0a.077.1.2", {10, 63, 1, 2}},
      {"0.0.0.0", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},  // a device with no gateway sends an empty text
      {"not an address", {0, 0, 0, 0}},
      {"10.77.1.256", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressOctets(c.text), c.octets) << c.text;
}

TEST(AddressOctets, OnlyAllZeroIsTheBlankGateway) {
  EXPECT_TRUE(IsZeroAddress(AddressOctets("")));
  EXPECT_TRUE(IsZeroAddress(AddressOctets("0.0.0.0")));
  EXPECT_FALSE(IsZeroAddress(AddressOctets("0.0.0.1")));
  EXPECT_FALSE(IsZeroAddress(AddressOctets("10.77.1.1")));
}

TEST(SameSubnet, ComparesEveryOctetUnderTheDevicesNetmask) {
  const struct {
    const char* device;
    const char* netmask;
    const char* local;
    bool same;
  } cases[] = {
      {"10.77.1.10", "255.255.255.0", "10.77.1.2", true},
      {"10.77.2.20", "255.255.255.0", "10.77.1.2", false},
      {"11.77.1.10", "255.255.255.0", "10.77.1.2", false},  // first octet counts too
      {"10.77.1.10", "255.255.0.0", "10.77.9.2", true},
      {"10.77.1.10", "255.255.254.0", "10.77.0.2", true},
      {"10.77.2.10", "255.255.254.0", "10.77.0.2", false},
      {"10.77.1.10", "255.255.255.255", "10.77.1.10", true},
      {"10.77.1.10", "255.255.255.255", "10.77.1.2", false},
      {"192.168.0.5", "0.0.0.0", "10.77.1.2", true},  // no netmask: everything is local
      // A netmask text that cannot be read is 255.255.255.255, as the window shows it.
      {"192.168.0.5", "255.255.255.O", "10.77.1.2", false},
      {"192.168.0.5", "255.255.256.0", "10.77.1.2", false},
      {"10.77.1.2", "none", "10.77.1.2", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameSubnet(StandardAddressOctets(c.device), StandardAddressOctets(c.netmask),
                         AddressOctets(c.local)),
              c.same)
        << c.device << " / " << c.netmask << " against " << c.local;
  }
}

}  // namespace
}  // namespace quenby
