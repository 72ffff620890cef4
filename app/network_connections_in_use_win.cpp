#include "state/process_state.h"

namespace quenby {

NetworkConnections& NetworkConnectionsInUse() {
  return WindowsNetworkConnections();
}

}  // namespace quenby
