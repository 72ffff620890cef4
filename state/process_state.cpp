#include "state/process_state.h"

namespace quenby {

ProtocolState g_protocol;
BoundedText g_szDeviceAddress{64};
DriveTable g_driveTable;
int g_bAdminLogin = 0;
ReachResult g_nReachResult;

}  // namespace quenby
