// What every drive letter is connected to, and what the window shows of it: the drop-down list
// of letters and the drive letter of a device's volume.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/network_drives.h"

namespace quenby {

struct DriveRecord {
  std::string host;
  std::string share;  // may hold a path below the share, "HDD_1\music"
  std::string drive;  // "Z:"
  bool connected() const { return !host.empty() && !share.empty(); }
};

// One record per letter, Z first: the letter lists are read from the top down.
class DriveTable {
 public:
  static constexpr std::size_t kCount = 26;
  // The letter of the record at `index`: 0 is Z, 25 is A.
  static constexpr char LetterAt(std::size_t index) { return static_cast<char>('Z' - index); }
  // The drive name of the record at `index`, "Z:" for 0.
  static std::string DriveNameAt(std::size_t index) { return {LetterAt(index), ':'}; }

  std::array<DriveRecord, kCount>& records() { return records_; }
  const std::array<DriveRecord, kCount>& records() const { return records_; }

 private:
  std::array<DriveRecord, kCount> records_{};
};

struct RemoteParts {
  std::string host;
  std::string share;
};

// "\\NAS1\HDD_1\music" is host "NAS1" and share "HDD_1\music": the host runs from position 2 up
// to the first backslash at position 2 or later (the first two characters, normally "\\", are
// never the separator); the share is all after it. Both empty when there is no such backslash.
// Nothing is cut, however long.
RemoteParts SplitRemoteName(std::string_view remote);

// Fills every record, Z to A, with its drive name and what it is connected to; a letter whose
// remote name cannot be read has no host and share.
void ScanMappedDrives(DriveTable& table, NetworkDrives& drives);

struct DriveLetterRows {
  std::vector<std::string> rows;
  int selected = -1;  // the first bare row, the highest letter with no connection; -1 if none
};

// The rows of the drop-down list of drive letters, Z first. A and B (floppies) and letters of
// local drives (removable, fixed, CD-ROM, RAM disk) are left out. A connected letter reads
// "Z: \\NAS1\HDD_1"; others, free or not, read "Z:". The drive names come from the letters, so
// the rows do not depend on a scan having written them.
DriveLetterRows BuildDriveLetterRows(const DriveTable& table, NetworkDrives& drives);

// How a record's host is compared with a device's name and IP text.
enum class HostMatch {
  kIgnoringCase,  // ASCII letter case does not count, as a device click shows the volumes
  kExact,         // as Connect shows them once it has connected
};

// The drive name a device's volume is mapped to: a connected record whose host is the device's
// name or IP text (as `host_match` says) and whose share is the volume without regard to ASCII
// letter case. Of several such letters the lowest wins; empty when none. The name comes from
// the letter, as for the rows.
std::string VolumeLocation(const DriveTable& table, std::string_view device_name,
                           std::string_view device_ip, std::string_view volume,
                           HostMatch host_match = HostMatch::kIgnoringCase);

}  // namespace quenby
