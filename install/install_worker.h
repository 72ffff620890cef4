// The install worker's steps and decisions, shared by the window's install dialog and quenbyctl:
// write access, the share-name step and the layout it names, every catalogue file in order
// through a file writer, then the code page or the add-on told to the device; at the first file
// that fails, "stop". The writer is the one thing each front end brings (Win32 file calls onto
// UNC paths, or an SMB client).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "install/payload_catalogue.h"
#include "protocol/operations.h"

namespace quenby {

enum class AddOn { LanguagePack, BitTorrent };

// The only failure message of the worker, for both add-ons.
inline constexpr const char* kCheckHardDrivesMessage = "Please check hard drives.";

// One file the worker puts onto the device.
struct InstallFile {
  const char* payload_type;  // kLanguagePayloadType or kBitTorrentPayloadType
  std::uint16_t id;
  const char* name;     // on the device
  const char* staging;  // the local staging file of a BitTorrent file; empty for the language pack
  // "\\<device address>\<volume path>\<name>", as the window writes it.
  std::string destination;
  // The same place as parts below the device: the volume ("HDD_1"), then each folder, then the
  // name; "Nas_Prog/BT" is two folders. Every part is a plain name (no separator, no "." or
  // "..", no control byte); empty when the path would hold anything else, and the worker then
  // counts the file failed without handing it to the writer.
  std::vector<std::string> parts;
};

// Why a file was not written, where the window's "Please check hard drives." would mislead: the
// disk is not the cause when the user stopped the run, the device refused the login to its shares
// or could not be reached.
enum class WriteCause { Disk, Interrupted, LoginRefused, GuestRefused, Unreachable };

// What the writer says of one file.
struct FileWrite {
  bool written = false;
  std::string reason;       // when not written: why, for the user ("the folder does not exist")
  std::uint64_t bytes = 0;  // written, when known
  WriteCause cause = WriteCause::Disk;  // when not written
};

// The seam: puts one payload's bytes at the file's place on the device's share, creating or
// replacing the file; never creates a folder. Called once per file, in catalogue order.
class PayloadWriter {
 public:
  virtual ~PayloadWriter() = default;
  virtual FileWrite Write(const InstallFile& file) = 0;
};

// The files of one installation, in writing order: the row's files for the layout (none for rows
// 3, 4 and 5), or the BitTorrent package. `volume_path` as VolumePath gives it.
std::vector<InstallFile> InstallFiles(AddOn addon, int language_row, VolumeLayout layout,
                                      std::string_view device_address,
                                      std::string_view volume_path);

struct InstallOutcome;

struct InstallProgress {
  // Before each file is written: its index and the count of files.
  std::function<void(const InstallFile& file, std::size_t index, std::size_t count)> starting;
  // After each file, whatever the outcome.
  std::function<void(const InstallFile& file, const FileWrite& outcome)> done;
  // Asked before each file: true ends the installation as a failed file would (Ctrl-C).
  std::function<bool()> stop_asked;
  // At the failure ending, before "stop" is sent (the window's dialog ends here, as it always
  // has).
  std::function<void()> failing;
  // After the last file, before the device is told the code page or the add-on: the outcome so
  // far (every file written).
  std::function<void(const InstallOutcome& so_far)> telling;
  // quenbyctl: a device that answers neither the write access nor the first share-name query
  // has stopped answering, and the failure ending follows at once. The window asks on and
  // takes the silence as "HDD_a".
  bool silence_ends = false;
};

struct InstallOutcome {
  bool installed = false;              // every file written and the device told
  std::optional<VolumeLayout> layout;  // none: the share name named no volume the worker knows
  std::string sharename;               // as the device last wrote it
  std::vector<InstallFile> files;      // all the installation meant to write, in order
  std::size_t written = 0;             // how many of `files` were written, from the first
  std::optional<FileWrite> failure;    // the failed file's outcome (files[written])
  bool stopped = false;                // ended because stop_asked said so
  bool silent = false;                 // ended because the device stopped answering
  bool confirmed = false;              // installed, and the device answered the code page or add-on
};

// Runs the worker on the selected device, whose address the paths hold: SetAccessMode "rw", the
// share-name step, the files, then SetCodepage (the row's code page) or NotifyAddOn "BT"; at the
// first file that fails, when the share name named no known volume, or when stop_asked, the
// failure ending's "stop" (SendControl) and no further file. The answer to the last Set is kept
// in `confirmed`; the others are not looked at.
InstallOutcome RunInstallWorker(ProtocolState& state, std::string_view device_address, AddOn addon,
                                int language_row, PayloadWriter& writer,
                                const InstallProgress& progress = {});

}  // namespace quenby
