// What the volume commands reach on this system: GVfs on Linux, the drive letters on Windows.
#pragma once

#include <string>

#include "host/network_connections.h"
#include "host/network_drives.h"
#include "shares/volume_mounter.h"

namespace quenby {

#ifdef _WIN32
inline constexpr bool kMountsHere = false;
#else
inline constexpr bool kMountsHere = true;
#endif
inline constexpr bool kMapsHere = !kMountsHere;

// GVfs, loaded now (Linux only).
GioMounterStart StartMounter();
// The system's drive letter calls (Windows only; null elsewhere).
NetworkConnections* SystemConnections();
NetworkDrives* SystemDrives();
// The running Windows' version name, as the window's Connect reads it (empty elsewhere).
std::string SystemVersionName();

}  // namespace quenby
