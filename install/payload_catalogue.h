// What the add-on installer writes onto a device: the language pack's files for each of the
// Language dialog's nine rows and each device layout, and the BitTorrent package, each file a
// payload that quenby.exe carries as a resource (type and id).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenby {

// Resource type names of the payloads (matched without regard to case).
inline constexpr const char* kLanguagePayloadType = "Codepage";
inline constexpr const char* kBitTorrentPayloadType = "BT";

// The device's first volume: "HDD_a" (kernel 2.4 ".o" modules for PowerPC) or "HDD_1" (kernel
// 2.6 ".ko" and "_12.ko" modules for ARM).
enum class VolumeLayout { HddA, Hdd1 };

struct PayloadFile {
  const char* name;  // the file's name on the device
  std::uint16_t id;  // the payload's resource id
};

struct LanguageRow {
  const char* text;      // as the Language dialog lists it
  const char* codepage;  // told to the device after the files
  std::span<const PayloadFile> hdd_a;
  std::span<const PayloadFile> hdd_1;
  std::span<const PayloadFile> Files(VolumeLayout layout) const {
    return layout == VolumeLayout::HddA ? hdd_a : hdd_1;
  }
};

inline constexpr int kLanguageRows = 9;
// The rows in the Language dialog's order; rows 3, 4 and 5 have no files.
std::span<const LanguageRow> PayloadCatalogue();

// The row whose code page is `codepage` (a decimal text), or none.
std::optional<int> LanguageRowOfCodepage(std::string_view codepage);

struct BitTorrentFile {
  std::uint16_t id;
  const char* staging;  // the local staging file it goes through
  const char* name;     // the file's name on the device
};
// In writing order: the client program, then the watchdog.
std::span<const BitTorrentFile> BitTorrentPackage();
// The local folder the BitTorrent files are staged in.
inline constexpr const char* kStagingFolder = "C:\\bt\\";

inline constexpr const char* kLanguageFolder = ".codepages";
inline constexpr const char* kBitTorrentFolder = "Nas_Prog/BT";

// The layout a share-name answer names, ignoring case: an empty answer is taken as "HDD_a";
// any other name has no layout.
std::optional<VolumeLayout> LayoutOfShareName(std::string_view sharename);

// The path below the device of the folder that receives the files: "HDD_a\<folder>";
// "<sharename as written>\.systemfile\<folder>" for the language pack on HDD_1, and
// "HDD_1\<folder>" for the BitTorrent package there.
std::string VolumePath(VolumeLayout layout, std::string_view sharename, bool bitTorrent);

// "\\<device address>\<volume path>\<file name>".
std::string DestinationPath(std::string_view deviceAddress, std::string_view volumePath,
                            std::string_view fileName);

}  // namespace quenby
