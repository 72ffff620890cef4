#include "shares/drive_letter_mapping.h"

#include <optional>

namespace quenby {
namespace {

using namespace map_error;

// Passes every call on and keeps the last result of a connection attempt, which the window's
// Connect reduces to failed or not.
class LastResult final : public NetworkConnections {
 public:
  explicit LastResult(NetworkConnections& inner) : inner_(inner) {}
  unsigned long AddConnection(const std::string& local, const std::string& remote,
                              const std::optional<std::string>& password,
                              const std::optional<std::string>& user, unsigned flags) override {
    last_add_ = inner_.AddConnection(local, remote, password, user, flags);
    return last_add_;
  }
  unsigned long CancelConnection(const std::string& name, unsigned flags, bool force) override {
    last_cancel_ = inner_.CancelConnection(name, flags, force);
    return last_cancel_;
  }
  std::optional<std::string> CurrentUser() override { return inner_.CurrentUser(); }
  unsigned long last_add() const { return last_add_; }
  unsigned long last_cancel() const { return last_cancel_; }

 private:
  NetworkConnections& inner_;
  unsigned long last_add_ = 0;
  unsigned long last_cancel_ = 0;
};

struct Cause {
  unsigned long code;
  int status;
  const char* text;  // DRIVE, REMOTE and ADDRESS are filled in
};

constexpr Cause kCauses[] = {
    {kAlreadyAssigned, 2,
     "DRIVE is in use by another connection (--replace takes it over, or choose another "
     "--letter)"},
    {kAlreadyRemembered, kPcSetupStatus,
     "Windows remembers a connection for DRIVE already: remove it (quenbyctl unmap --letter "
     "DRIVE) or give --replace"},
    {kSessionCredentialConflict, kPcSetupStatus,
     "this PC is connected to the device under another user name, and Windows takes one user "
     "per server name: map it by its address instead (--by-address, \\\\ADDRESS\\...), or "
     "remove the other connection (net use)"},
    {kGuestLogonBlocked, kPcSetupStatus,
     "guest logon refused: this Windows blocks insecure guest logons (the group policy "
     "\"Enable insecure guest logons\"; see docs/windows.md, \"Guest logons\"), or name a user "
     "with --smb-user"},
    {kInvalidPassword, 1, "the device refused the password for REMOTE"},
    {kLogonFailure, 1, "the device refused the login for REMOTE (wrong user name or password)"},
    {kBadNetPath, 1,
     "REMOTE cannot be reached (network path not found): the device's file service may be "
     "off, its name may not resolve (--by-address uses its address), or it speaks only SMB 1 "
     "(see docs/windows.md, \"SMB 1\")"},
    {kBadNetName, 1, "the device serves no share REMOTE"},
    {kNotConnected, 1, "DRIVE is not connected to a network share"},
    {kNoNetwork, kPcSetupStatus,
     "no network provider takes the connection (Windows' client for Microsoft networks is "
     "missing; Wine has none)"},
};

const Cause* CauseOf(unsigned long code) {
  for (const Cause& cause : kCauses)
    if (cause.code == code) return &cause;
  return nullptr;
}

void Fill(std::string& text, std::string_view word, std::string_view value) {
  for (std::size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + value.size()))
    text.replace(at, word.size(), value);
}

MapResult Refused(int status, std::string drive, std::string remote, std::string error) {
  MapResult result;
  result.status = status;
  result.drive = std::move(drive);
  result.remote = std::move(remote);
  result.error = std::move(error);
  return result;
}

}  // namespace

std::string DriveNameFromOption(std::string_view letter) {
  if (letter.size() == 2 && letter[1] == ':') letter.remove_suffix(1);
  if (letter.size() != 1) return {};
  char c = letter[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') return {};
  return {c, ':'};
}

std::string MapErrorText(unsigned long code, std::string_view drive, std::string_view remote,
                         std::string_view address) {
  const Cause* cause = CauseOf(code);
  std::string text = cause != nullptr ? cause->text : "Windows refused the connection of REMOTE";
  Fill(text, "DRIVE", drive);
  Fill(text, "REMOTE", remote);
  Fill(text, "ADDRESS", address);
  return text + " (Windows error " + std::to_string(code) + ")";
}

int MapErrorStatus(unsigned long code) {
  const Cause* cause = CauseOf(code);
  return cause != nullptr ? cause->status : 1;
}

MapResult MapVolume(const MapRequest& request, NetworkConnections& connections,
                    NetworkDrives& drives, const ConnectQuestions& ask) {
  const std::optional<std::string> remote = BuildRemoteName(request.server, request.volume);
  if (!remote)
    return Refused(2, request.letter, "",
                   "'" + request.server + "\\" + request.volume + "' names no single share");
  DriveTable table;
  ScanMappedDrives(table, drives);
  const DriveLetterRows rows = BuildDriveLetterRows(table, drives);
  std::string drive = request.letter;
  if (drive.empty()) {
    if (rows.selected < 0) return Refused(2, "", *remote, "no drive letter is free");
    drive = DriveNameOf(rows.rows[static_cast<std::size_t>(rows.selected)]);
  }
  bool listed = false;
  for (const std::string& row : rows.rows) listed = listed || DriveNameOf(row) == drive;
  if (!listed)
    return Refused(2, drive, *remote,
                   drive + " is not for network drives here (A:, B: and local drives are not)");
  const DriveRecord& record = table.records()[static_cast<std::size_t>('Z' - drive[0])];
  if (record.connected()) {
    const std::string now = "\\\\" + record.host + "\\" + record.share;
    MapResult result;
    result.drive = drive;
    result.remote = *remote;
    if (now == *remote) {
      result.already = true;
      return result;
    }
    if (!request.replace) {
      MapResult refused = Refused(MapErrorStatus(kAlreadyAssigned), drive, *remote,
                                  MapErrorText(kAlreadyAssigned, drive, *remote, request.address));
      refused.error += "; it is connected to " + now;
      refused.code = kAlreadyAssigned;
      return refused;
    }
  }
  LastResult recorded(connections);
  const ConnectRequest connect{drive, request.server, request.volume, request.version_name};
  MapResult result;
  result.drive = drive;
  result.remote = *remote;
  if (ConnectDrive(connect, recorded, ask)) return result;
  result.code = recorded.last_add();
  result.status = MapErrorStatus(result.code);
  result.error = MapErrorText(result.code, drive, *remote, request.address);
  return result;
}

MapResult UnmapLetter(const std::string& drive, NetworkConnections& connections) {
  MapResult result;
  result.drive = drive;
  LastResult recorded(connections);
  if (DisconnectDrive(drive, recorded)) return result;
  const unsigned long code = recorded.last_cancel();
  result.code = code;
  result.status = MapErrorStatus(code);
  result.error = MapErrorText(code, drive, "", "");
  return result;
}

DeviceDrives ShowDeviceDrives(NetworkDrives& drives, std::string_view device_name,
                              std::string_view address, std::span<const std::string> volumes) {
  DriveTable table;
  ScanMappedDrives(table, drives);
  DeviceDrives shown;
  shown.letters = BuildDriveLetterRows(table, drives);
  for (const std::string& volume : volumes)
    shown.volumes.emplace_back(volume, VolumeLocation(table, device_name, address, volume));
  return shown;
}

}  // namespace quenby
