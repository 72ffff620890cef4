#include "shares/volume_platform.h"

#include "host/windows_version.h"

namespace quenby {

// Windows mounts nothing through GVfs.
GioMounterStart StartMounter() {
  return {};
}

NetworkConnections* SystemConnections() {
  return &WindowsNetworkConnections();
}

NetworkDrives* SystemDrives() {
  return &WindowsNetworkDrives();
}

std::string SystemVersionName() {
  std::string name;
  DescribeWindowsVersion(name);
  return name;
}

}  // namespace quenby
