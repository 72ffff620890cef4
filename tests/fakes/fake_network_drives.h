// Drive letters answered from a table instead of the system: for unit tests, and for the
// window's test build, which reads the table from a JSON file since Wine maps no network drives.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/network_drives.h"

namespace quenby {

struct FakeDrive {
  unsigned type = kDriveNoRootDir;
  std::optional<std::string> remote;  // none: the remote name call fails
};

class FakeNetworkDrives final : public NetworkDrives {
 public:
  // Keyed by drive name, "Z:" (the letter in either case); letters not listed are free and not
  // connected.
  explicit FakeNetworkDrives(std::map<std::string, FakeDrive> drives = {});

  void Set(const std::string& drive, FakeDrive entry);
  // The entry of `drive`, or none when the letter is not listed; nothing is recorded.
  const FakeDrive* Find(const std::string& drive) const;

  // A remote name too long for the system's buffer fails, as the system call does.
  std::optional<std::string> RemoteName(const std::string& drive) override;
  unsigned DriveType(const std::string& drive) override;

  // Every drive name RemoteName was asked for, in order.
  const std::vector<std::string>& remote_name_calls() const { return remote_name_calls_; }

 private:
  std::map<std::string, FakeDrive> drives_;
  std::vector<std::string> remote_name_calls_;
};

// Reads a table of the form
//   {"Z:": {"type": 4, "remote": "\\\\NAS1\\HDD_1"},
//    "C:": {"type": 3},
//    "Y:": {"type": 4, "error": true}}
// "type" (0 to 6) is required; with no "remote", or with "error": true, the remote name call
// fails. Neither throws: on a text that is not JSON, an unknown drive name or field, or a value
// of the wrong kind they return nothing and set `error` to a one-line message naming the entry.
std::optional<FakeNetworkDrives> ParseFakeNetworkDrives(std::string_view json_text,
                                                        std::string& error);
// The same, from the file at `path`; a file that cannot be read is an error too.
std::optional<FakeNetworkDrives> LoadFakeNetworkDrives(const std::string& path, std::string& error);

}  // namespace quenby
