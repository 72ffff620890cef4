// The drive seam on the system's calls.
#include <windows.h>
#include <winnetwk.h>

#include <array>
#include <cstring>

#include "host/network_drives.h"

namespace quenby {
namespace {

class SystemNetworkDrives final : public NetworkDrives {
 public:
  std::optional<std::string> RemoteName(const std::string& drive) override {
    std::array<char, kRemoteNameBuffer> buffer{};
    // The whole buffer on every call: the call may change `size`, and a size left over from an
    // earlier drive would refuse the next drive's longer name.
    DWORD size = static_cast<DWORD>(buffer.size());
    // Not connected, not a network drive, a name too long: all mean no remote name.
    if (WNetGetConnectionA(drive.c_str(), buffer.data(), &size) != NO_ERROR) return std::nullopt;
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
  }

  unsigned DriveType(const std::string& drive) override { return GetDriveTypeA(drive.c_str()); }
};

}  // namespace

NetworkDrives& WindowsNetworkDrives() {
  static SystemNetworkDrives drives;
  return drives;
}

}  // namespace quenby
