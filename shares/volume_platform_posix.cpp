#include "shares/volume_platform.h"

namespace quenby {

GioMounterStart StartMounter() {
  return StartGioMounter();
}

// Linux has no drive letters.
NetworkConnections* SystemConnections() {
  return nullptr;
}

NetworkDrives* SystemDrives() {
  return nullptr;
}

std::string SystemVersionName() {
  return {};
}

}  // namespace quenby
