// The real connection calls, in the Windows build under Wine, which has no network provider:
// they fail with the system's own result and are not taken for success.
#include <gtest/gtest.h>

#include "host/network_connections.h"

namespace quenby {
namespace {

TEST(WindowsNetworkConnections, WithoutANetworkProviderNothingConnects) {
  NetworkConnections& connections = WindowsNetworkConnections();
  EXPECT_NE(connections.AddConnection("Q:", R"(\\NAS1\HDD_1)", std::nullopt, std::nullopt,
                                      kConnectUpdateProfile),
            0u);
  EXPECT_NE(connections.AddConnection("Q:", R"(\\NAS1\HDD_1)", "", "OFFICE\\alice",
                                      kConnectUpdateProfile | kConnectInteractive),
            0u);
  EXPECT_NE(connections.CancelConnection("Q:", kConnectUpdateProfile, true), 0u);
  EXPECT_NE(connections.CancelConnection("", kConnectUpdateProfile, true), 0u);
  // Wine's call may name the user or fail; it does not give an empty name as one.
  EXPECT_NE(connections.CurrentUser(), std::optional<std::string>(""));
}

}  // namespace
}  // namespace quenby
