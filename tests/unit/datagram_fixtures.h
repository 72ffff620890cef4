// Datagrams as they stand on the wire, kept as hex so that a change in the builders or readers
// shows against bytes nobody derived from the code.
#pragma once

#include <string_view>

namespace quenby::testing {

// The ClientId these datagrams echo: 5a 17 c3 08 9e 41 00 00 00 00.
inline constexpr std::string_view kFixtureClientHex = "5a17c3089e4100000000";

// DiscoverReply from "NAS-Office": id 00 14 fd 2a 3b 4c, 172.16.4.200, DHCP on, netmask
// 255.255.0.0, gateway 172.16.0.1.
inline constexpr std::string_view kPlainDiscoverReplyHex =
    "025a17c3089e41000000000014fd2a3b"
    "4cac1004c83100003235352e3235352e"
    "302e3000000000003137322e31362e30"
    "2e310000000000000a0000004e41532d"
    "4f6666696365";

// DiscoverReplyEx from "Archive": id 00 14 fd 01 02 03, 10.0.0.5, DHCP off, netmask 255.0.0.0,
// no gateway, type 3 and subtype 3, ten bytes at 58 to 67 that mean nothing to the utility.
inline constexpr std::string_view kExtendedDiscoverReplyHex =
    "075a17c3089e41000000000014fd0102"
    "030a0000053000003235352e302e302e"
    "30000000000000000000000000000000"
    "0000000000000000030301000000a0b1"
    "c2d3e4f50700000041726368697665";

// QueryReply of NAS-Office to a volumes query: bytes 7 to 10 of its echo are not the ClientId's.
inline constexpr std::string_view kVolumesReplyHex =
    "045a17c3089e41010203040014fd2a3b"
    "4cac1004c80300000b0000004844445f"
    "313a4844445f61";

// The login request to NAS-Office with user "admin" and an empty password.
inline constexpr std::string_view kLoginAdminRequestHex =
    "035a17c3089e41000000000014fd2a3b"
    "4cac1004c80400000700000061646d69"
    "6e55aa";

}  // namespace quenby::testing
