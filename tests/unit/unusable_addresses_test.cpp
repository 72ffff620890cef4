// The addresses no device can have: each block at its edges, the netmask's network and broadcast
// addresses, and the PC's own.
#include "cli/options/unusable_addresses.h"

#include <gtest/gtest.h>

namespace quenby::testing {
namespace {

struct UnusableCase {
  Octets address;
  std::optional<Octets> netmask;
  const char* says;  // nullptr: a device can have it
};

const Octets kPc{10, 77, 1, 2};

const UnusableCase kCases[] = {
    {{0, 0, 0, 0}, {}, "in 0.0.0.0/8"},
    {{0, 255, 255, 255}, {}, "in 0.0.0.0/8"},
    {{1, 0, 0, 0}, {}, nullptr},
    {{127, 0, 0, 5}, {}, "a loopback address"},
    {{126, 255, 255, 254}, {}, nullptr},
    {{223, 255, 255, 254}, {}, nullptr},
    {{224, 0, 0, 0}, {}, "a multicast group"},
    {{224, 0, 0, 1}, {}, "a multicast group"},
    {{224, 1, 1, 1}, {}, "a multicast group"},
    {{239, 255, 255, 255}, {}, "a multicast group"},
    {{240, 0, 0, 0}, {}, "class E"},
    {{254, 1, 1, 1}, {}, "class E"},
    {{255, 255, 255, 254}, {}, "class E"},
    {{255, 255, 255, 255}, {}, "the limited broadcast address"},
    // The netmask's own two, in a /25 where the window's octet rules pass both.
    {{10, 77, 1, 128},
     Octets{255, 255, 255, 128},
     "the network address of the netmask 255.255.255.128"},
    {{10, 77, 1, 127},
     Octets{255, 255, 255, 128},
     "the broadcast address of the netmask 255.255.255.128"},
    {{10, 77, 1, 129}, Octets{255, 255, 255, 128}, nullptr},
    {{10, 77, 1, 127}, {}, nullptr},  // no netmask, no such rule
    {{10, 77, 0, 255}, Octets{255, 255, 0, 0}, nullptr},
    {{10, 77, 255, 255},
     Octets{255, 255, 0, 0},
     "the broadcast address of the netmask 255.255.0.0"},
    {{10, 0, 0, 0}, Octets{255, 0, 0, 0}, "the network address of the netmask 255.0.0.0"},
    // A /31 link has two hosts and neither address; a /32 is one host; holes make no netmask.
    {{10, 77, 1, 0}, Octets{255, 255, 255, 254}, nullptr},
    {{10, 77, 1, 1}, Octets{255, 255, 255, 254}, nullptr},
    {{10, 77, 1, 4}, Octets{255, 255, 255, 252}, "the network address"},
    {{10, 77, 1, 7}, Octets{255, 255, 255, 252}, "the broadcast address"},
    {{10, 77, 1, 255}, Octets{255, 255, 255, 255}, nullptr},
    {{10, 0, 1, 0}, Octets{255, 0, 255, 0}, nullptr},
    {{10, 77, 1, 2}, {}, "an address of this PC"},
    {{10, 77, 1, 3}, {}, nullptr},
};

TEST(UnusableAddresses, TheFirstRowThatHoldsTheAddressSaysWhy) {
  for (const UnusableCase& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.address) + " " + (c.says ? c.says : "usable"));
    AddressSurroundings around;
    around.netmask = c.netmask;
    around.this_pc = {{192, 168, 9, 9}, kPc};
    const auto why = WhyNoDeviceAddress(c.address, around);
    if (c.says == nullptr) {
      EXPECT_FALSE(why) << *why;
    } else {
      ASSERT_TRUE(why);
      EXPECT_NE(why->find(c.says), std::string::npos) << *why;
    }
  }
}

}  // namespace
}  // namespace quenby::testing
