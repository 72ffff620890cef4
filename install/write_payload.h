// Writing one payload that this program carries onto a device share: straight onto the share,
// or through a local staging file that is then copied there.
#pragma once

#include <string>

namespace quenby {

// 1 when the most recent WritePayload failed, 0 when it succeeded (0 before the first).
extern int g_bLastCopyFailed;

// Writes the payload (type, id) of the running program to writePath; only the low 16 bits of
// id count and the type matches in any case. A writePath containing "C:\" (capital C only) is a
// local staging file: finalPath is deleted, the staged file copied there (never over a file
// that is still there) and the staged file deleted, whatever the outcome.
// Returns 1 when the destination (writePath, or finalPath for a staged file) now holds exactly
// the payload's bytes, 0 otherwise; a payload this program does not carry is a failure and
// touches no file. Sets g_bLastCopyFailed to match.
int WritePayload(std::string type, int id, std::string writePath, std::string finalPath);

// The system error number of the call that failed in the most recent WritePayload: the file's
// create, write, close or copy, else the last connection request's answer; 0 after a success or
// when no call said why. For quenbyctl.exe's reasons; the window does not show it.
unsigned long LastPayloadWriteError();

// The request to the network layer to connect to a remote name that comes before each write;
// it answers 0 once connected, else the system's error number. Wine has no network provider,
// so tests put a recording one in place of the system's (`nullptr` puts the system's back).
using NetworkConnectionRequest = unsigned long (*)(const char* remoteName);
// Returns the request that was in place.
NetworkConnectionRequest ReplaceNetworkConnectionRequest(NetworkConnectionRequest request);

}  // namespace quenby
