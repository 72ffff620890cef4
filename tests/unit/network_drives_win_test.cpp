// The real drive calls, in the Windows build under Wine: a local disk is no network drive.
#include <gtest/gtest.h>

#include "host/network_drives.h"

namespace quenby {
namespace {

TEST(WindowsNetworkDrives, LocalDiskHasNoRemoteName) {
  NetworkDrives& drives = WindowsNetworkDrives();
  EXPECT_EQ(drives.DriveType("C:"), kDriveFixed);
  EXPECT_EQ(drives.RemoteName("C:"), std::nullopt);
}

}  // namespace
}  // namespace quenby
