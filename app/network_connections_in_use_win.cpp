#include "app/process_state.h"

namespace quenby {

NetworkConnections& NetworkConnectionsInUse() {
  return WindowsNetworkConnections();
}

}  // namespace quenby
