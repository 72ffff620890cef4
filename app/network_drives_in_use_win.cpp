#include "state/process_state.h"

namespace quenby {

NetworkDrives& NetworkDrivesInUse() {
  return WindowsNetworkDrives();
}

}  // namespace quenby
