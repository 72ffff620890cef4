// The system calls that make and remove network drive connections, behind a seam: Wine has no
// network provider, so tests and the window's test build answer them from a recording fake.
#pragma once

#include <optional>
#include <string>

namespace quenby {

// The system's connection flags.
inline constexpr unsigned kConnectUpdateProfile = 1;  // persistent: kept in the user's profile
inline constexpr unsigned kConnectInteractive = 8;    // the system may ask the user

// The system's results that the fakes give; 0 is success.
inline constexpr unsigned long kNoNetwork = 1222;
inline constexpr unsigned long kNotConnected = 2250;

class NetworkConnections {
 public:
  virtual ~NetworkConnections() = default;
  // Connects the local drive name ("Z:") to the disk share `remote` ("\\NAS1\HDD_1"), through
  // no particular provider. No user name or password (nullopt) lets the system take the
  // current user's own; an empty text is an empty one. The system's result, 0 on success.
  virtual unsigned long AddConnection(const std::string& local, const std::string& remote,
                                      const std::optional<std::string>& password,
                                      const std::optional<std::string>& user, unsigned flags) = 0;
  // Removes the connection of `name` (a drive name); `force` even while files on it are open.
  virtual unsigned long CancelConnection(const std::string& name, unsigned flags, bool force) = 0;
  // The network user name of the current user; nullopt when the system cannot give it.
  virtual std::optional<std::string> CurrentUser() = 0;
};

// The real one, defined in network_connections_win.cpp (Windows builds only).
NetworkConnections& WindowsNetworkConnections();

}  // namespace quenby
