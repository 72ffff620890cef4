// Connecting a device's volume to a drive letter and removing such a connection: the decisions
// of the Drive Mapping group's Connect and Disconnect, free of the window. The window reads its
// lists, shows the messages and passes in the Login dialog and the device's domain query.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/network_connections.h"

namespace quenby {

// Connect tries this many times in a row on NT 3.51 and NT 4.
inline constexpr int kNtAttempts = 6;
// The longest user name (domain, backslash and name) handed to the system, as a 260-byte
// buffer with its zero holds it. A longer one is not cut, which would name another user: the
// attempt counts as failed.
inline constexpr std::size_t kLongestUserName = 259;

// "\\NAS1\HDD_1" from a device's name and one of its volume names. Both come from the device:
// none when either would change which share is connected, being empty, "." or "..", or holding
// a path separator ('\' or '/').
std::optional<std::string> BuildRemoteName(std::string_view device_name, std::string_view volume);

// The drive name a drive-letter row or a volume's Location begins with: its first two
// characters, fewer if it is shorter.
std::string DriveNameOf(std::string_view text);

// "OFFICE\alice" in the device's domain, "alice" when it has none.
std::string DomainUserName(std::string_view domain, std::string_view user);

// Only NT 3.51 and NT 4 ask for the share login before the first attempt; 2000, XP and later
// names do not hold "NT".
bool CountsAsNt(std::string_view version_name);
// The second attempt lets the system itself ask for credentials.
bool CountsAsVista(std::string_view version_name);

struct Credentials {
  std::string user;
  std::string password;
};

struct ConnectRequest {
  std::string drive;         // "Z:"
  std::string device_name;   // the device row's Name, not its address
  std::string volume;        // the volume row's name
  std::string version_name;  // the running system's version name
};

// What Connect asks the user and the device, when the flow needs it.
struct ConnectQuestions {
  // Shows the Login dialog; what it left in the user and password fields (empty when the user
  // cancelled).
  std::function<Credentials()> login;
  // The device's domain; empty when it has none or does not answer.
  std::function<std::string()> domain;
};

// Connects the volume to the drive as a persistent connection, taking the letter over from
// whatever it is connected to. On NT: the Login dialog, then up to kNtAttempts attempts with
// what it gave. Elsewhere: the current user's own credentials under the device's domain (no
// domain: an empty user name and password); if refused, on Vista a second attempt on which the
// system may ask, on the others the Login dialog and its credentials (under the domain). False
// when every attempt failed, or at once, with nothing removed, when the names give no remote
// name.
bool ConnectDrive(const ConnectRequest& request, NetworkConnections& connections,
                  const ConnectQuestions& ask);

// Removes, persistently and even while files on it are open, the connection of the drive name
// that `text` begins with (DriveNameOf). Whether the system removed it.
bool DisconnectDrive(std::string_view text, NetworkConnections& connections);

}  // namespace quenby
