// quenbyctl.exe's map, unmap and drives: the window's Connect and Disconnect (host/'s
// ConnectDrive and DisconnectDrive on the same seams: the same choice of free letters, the same
// persistent connection), with the letter chosen on the command line and every refusal named.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/drive_mapping.h"
#include "host/drive_table.h"
#include "host/network_connections.h"
#include "host/network_drives.h"
#include "shares/pc_setup_status.h"

namespace quenby {

// The system's results that map and unmap name, as winerror.h numbers them (besides
// kNoNetwork and kNotConnected of host/network_connections.h).
namespace map_error {
inline constexpr unsigned long kBadNetPath = 53;
inline constexpr unsigned long kBadNetName = 67;
inline constexpr unsigned long kAlreadyAssigned = 85;
inline constexpr unsigned long kInvalidPassword = 86;
inline constexpr unsigned long kAlreadyRemembered = 1202;
inline constexpr unsigned long kSessionCredentialConflict = 1219;
inline constexpr unsigned long kGuestLogonBlocked = 1272;
inline constexpr unsigned long kLogonFailure = 1326;
}  // namespace map_error

// "Z:" from "z", "Z" or "z:"; empty for anything else.
std::string DriveNameFromOption(std::string_view letter);

struct MapRequest {
  std::string letter;   // "Z:"; empty: the window's choice, the highest free letter
  std::string server;   // the device's name as the window uses it, or its address
  std::string address;  // the device's address, for the messages
  std::string volume;
  std::string version_name;
  bool replace = false;  // take the letter over from another connection
};

struct MapResult {
  int status = 0;          // 0 done; otherwise the run's exit status
  std::string drive;       // "Z:"
  std::string remote;      // "\\NAS1\HDD_1"
  unsigned long code = 0;  // the system's result of the last attempt, 0 when none failed
  std::string error;       // when not done: one line for the user
  bool already = false;    // the letter was connected to that share already
};

// Connects the volume to a drive letter as the window's Connect does. Refused before any call:
// a letter the window would not list (A:, B:, a local drive), a letter connected to another
// share without `replace` (85), no free letter.
MapResult MapVolume(const MapRequest& request, NetworkConnections& connections,
                    NetworkDrives& drives, const ConnectQuestions& ask);

// Removes the connection of `drive` ("Z:") as the window's Disconnect does, persistently and
// even while files on it are open.
MapResult UnmapLetter(const std::string& drive, NetworkConnections& connections);

// One line for a system result of map or unmap (`drive`, `remote`, `address` fill it in);
// Windows' own number in brackets.
std::string MapErrorText(unsigned long code, std::string_view drive, std::string_view remote,
                         std::string_view address);
// The exit status for that result: kPcSetupStatus for this PC's refusals, 2 for a letter in
// use, 1 for the device's.
int MapErrorStatus(unsigned long code);

// The window's drive table for one device: the drive-letter rows (Z first, the window's
// default choice marked) and each volume's letter.
struct DeviceDrives {
  DriveLetterRows letters;
  std::vector<std::pair<std::string, std::string>> volumes;  // volume, drive ("" when none)
};
DeviceDrives ShowDeviceDrives(NetworkDrives& drives, std::string_view device_name,
                              std::string_view address, std::span<const std::string> volumes);

}  // namespace quenby
