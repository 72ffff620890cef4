// The system calls the drive table needs, behind a seam: Wine has no network provider, so tests
// and the window's test build answer them from a fake.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quenby {

// The system's drive type numbers.
inline constexpr unsigned kDriveUnknown = 0;
inline constexpr unsigned kDriveNoRootDir = 1;  // nothing there: the letter is free
inline constexpr unsigned kDriveRemovable = 2;
inline constexpr unsigned kDriveFixed = 3;
inline constexpr unsigned kDriveRemote = 4;
inline constexpr unsigned kDriveCdRom = 5;
inline constexpr unsigned kDriveRamDisk = 6;

// Bytes offered for a remote name, its terminating zero included; a longer one is an error.
inline constexpr std::size_t kRemoteNameBuffer = 256;

class NetworkDrives {
 public:
  virtual ~NetworkDrives() = default;
  // Remote name the drive name ("Z:") is connected to; nullopt on any error of the system call.
  virtual std::optional<std::string> RemoteName(const std::string& drive) = 0;
  // The system's drive type number of the drive name ("Z:", no backslash).
  virtual unsigned DriveType(const std::string& drive) = 0;
};

// The real one, defined in network_drives_win.cpp (Windows builds only).
NetworkDrives& WindowsNetworkDrives();

}  // namespace quenby
