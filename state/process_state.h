// What the window and the add-on installer share for the life of the process. Each program
// links the definitions of the two "in use" calls that suit it.
#pragma once

#include "host/drive_table.h"
#include "host/network_connections.h"
#include "host/network_drives.h"
#include "host/reach_result.h"
#include "protocol/operations.h"
#include "protocol/request_context.h"

namespace quenby {

// The network, the device table, the volume list and the request fields of every operation.
extern ProtocolState g_protocol;
// The IP address text of the device chosen last; URLs and share paths are built from it.
extern BoundedText g_szDeviceAddress;
// 1 while the Login dialog asks for the device administrator (LAN settings), 0 for a share
// login (Connect).
extern int g_bAdminLogin;
// What every drive letter of this PC is connected to, as of the last scan.
extern DriveTable g_driveTable;
// The verdict of the Configuration button's check that the chosen device still answers HTTP.
extern ReachResult g_nReachResult;

// The drive letters' system calls: the real ones in the product, a fake in the window's test
// build (each build links one definition).
NetworkDrives& NetworkDrivesInUse();
// The connection calls of Connect and Disconnect, likewise: real in the product, the recording
// fake over the fake drive table in the window's test build.
NetworkConnections& NetworkConnectionsInUse();

}  // namespace quenby
