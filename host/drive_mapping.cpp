#include "host/drive_mapping.h"

namespace quenby {
namespace {

// A part of a remote name that names exactly one server or one share.
bool IsSinglePathPart(std::string_view part) {
  return !part.empty() && part != "." && part != ".." &&
         part.find_first_of("\\/") == std::string_view::npos;
}

struct Attempt {
  std::optional<std::string> user;  // none: the system takes the current user's
  std::optional<std::string> password;
  unsigned flags = kConnectUpdateProfile;
};

bool TryConnect(NetworkConnections& connections, const std::string& drive,
                const std::string& remote, const Attempt& attempt) {
  if (attempt.user && attempt.user->size() > kLongestUserName) return false;
  return connections.AddConnection(drive, remote, attempt.password, attempt.user, attempt.flags) ==
         0;
}

// The first attempt off NT offers the current user's own credentials: the password is left to
// the system. When the system cannot name the current user, the user name is left to it as
// well, which offers the same logon's credentials; "OFFICE\" would name no user at all.
Attempt OwnCredentials(const std::string& domain, NetworkConnections& connections) {
  if (domain.empty()) return {std::string(), std::string()};
  const std::optional<std::string> user = connections.CurrentUser();
  if (!user) return {std::nullopt, std::nullopt};
  return {DomainUserName(domain, *user), std::nullopt};
}

}  // namespace

std::optional<std::string> BuildRemoteName(std::string_view device_name, std::string_view volume) {
  if (!IsSinglePathPart(device_name) || !IsSinglePathPart(volume)) return std::nullopt;
  std::string remote = "\\\\";
  remote += device_name;
  remote += '\\';
  remote += volume;
  return remote;
}

std::string DriveNameOf(std::string_view text) {
  return std::string(text.substr(0, 2));
}

std::string DomainUserName(std::string_view domain, std::string_view user) {
  if (domain.empty()) return std::string(user);
  std::string name(domain);
  name += '\\';
  name += user;
  return name;
}

bool CountsAsNt(std::string_view version_name) {
  return version_name.find("NT") != std::string_view::npos;
}

bool CountsAsVista(std::string_view version_name) {
  return version_name.find("Vista") != std::string_view::npos;
}

bool ConnectDrive(const ConnectRequest& request, NetworkConnections& connections,
                  const ConnectQuestions& ask) {
  const std::optional<std::string> remote = BuildRemoteName(request.device_name, request.volume);
  if (!remote) return false;
  // The letter is taken over, even from another server's share; whether anything was there
  // does not matter.
  connections.CancelConnection(request.drive, kConnectUpdateProfile, true);

  if (CountsAsNt(request.version_name)) {
    const Credentials login = ask.login();
    const Attempt attempt{login.user, login.password};
    for (int tries = 0; tries < kNtAttempts; ++tries)
      if (TryConnect(connections, request.drive, *remote, attempt)) return true;
    return false;
  }

  const std::string domain = ask.domain();
  if (TryConnect(connections, request.drive, *remote, OwnCredentials(domain, connections)))
    return true;
  if (CountsAsVista(request.version_name)) {
    const Attempt prompted{std::string(), std::string(),
                           kConnectUpdateProfile | kConnectInteractive};
    return TryConnect(connections, request.drive, *remote, prompted);
  }
  const Credentials login = ask.login();
  const Attempt entered{DomainUserName(domain, login.user), login.password};
  return TryConnect(connections, request.drive, *remote, entered);
}

bool DisconnectDrive(std::string_view text, NetworkConnections& connections) {
  return connections.CancelConnection(DriveNameOf(text), kConnectUpdateProfile, true) == 0;
}

}  // namespace quenby
