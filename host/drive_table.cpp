#include "host/drive_table.h"

#include "protocol/ascii_case.h"

namespace quenby {
namespace {

bool IsLocalDriveType(unsigned type) {
  return type == kDriveRemovable || type == kDriveFixed || type == kDriveCdRom ||
         type == kDriveRamDisk;
}

}  // namespace

RemoteParts SplitRemoteName(std::string_view remote) {
  constexpr std::size_t kHostStart = 2;
  const std::size_t separator = remote.find('\\', kHostStart);
  if (separator == std::string_view::npos) return {};
  return {std::string(remote.substr(kHostStart, separator - kHostStart)),
          std::string(remote.substr(separator + 1))};
}

void ScanMappedDrives(DriveTable& table, NetworkDrives& drives) {
  for (std::size_t index = 0; index < DriveTable::kCount; ++index) {
    DriveRecord& record = table.records()[index];
    record.drive = DriveTable::DriveNameAt(index);
    RemoteParts parts;
    if (const auto remote = drives.RemoteName(record.drive)) parts = SplitRemoteName(*remote);
    record.host = std::move(parts.host);
    record.share = std::move(parts.share);
  }
}

DriveLetterRows BuildDriveLetterRows(const DriveTable& table, NetworkDrives& drives) {
  DriveLetterRows result;
  for (std::size_t index = 0; index < DriveTable::kCount; ++index) {
    const char letter = DriveTable::LetterAt(index);
    if (letter == 'A' || letter == 'B') continue;  // floppies, never mapped
    const std::string drive = DriveTable::DriveNameAt(index);
    if (IsLocalDriveType(drives.DriveType(drive))) continue;
    const DriveRecord& record = table.records()[index];
    if (record.connected()) {
      result.rows.push_back(drive + " \\\\" + record.host + "\\" + record.share);
    } else {
      if (result.selected < 0) result.selected = static_cast<int>(result.rows.size());
      result.rows.push_back(drive);
    }
  }
  return result;
}

std::string VolumeLocation(const DriveTable& table, std::string_view device_name,
                           std::string_view device_ip, std::string_view volume,
                           HostMatch host_match) {
  const auto same = [host_match](std::string_view a, std::string_view b) {
    return host_match == HostMatch::kExact ? a == b : SameIgnoringCase(a, b);
  };
  std::string location;
  // Z to A, the last match kept: the lowest of several letters wins.
  for (std::size_t index = 0; index < DriveTable::kCount; ++index) {
    const DriveRecord& record = table.records()[index];
    // A letter with no connection is no location, even for a device with an empty name.
    if (!record.connected()) continue;
    const bool same_host = same(record.host, device_name) || same(record.host, device_ip);
    if (same_host && SameIgnoringCase(record.share, volume))
      location = DriveTable::DriveNameAt(index);
  }
  return location;
}

}  // namespace quenby
