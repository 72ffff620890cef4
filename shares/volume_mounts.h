// Mounting a device's volumes on a Linux PC through GVfs: which volumes a command means, the
// address GVfs mounts each under, and what a user can act on in each failure. Free of GLib, so
// that the decisions are tested on any build; the calls themselves stand behind VolumeMounter.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shares/pc_setup_status.h"

namespace quenby {

// The volumes a command acts on: those named, in the order named (each once), or every volume
// the device lists when none is named. A name the device does not list, or one that cannot be
// a share (empty, "." or "..", a path separator, a control byte), is refused by `error`.
struct ChosenVolumes {
  std::vector<std::string> volumes;
  std::string error;
};
ChosenVolumes ChooseVolumes(std::span<const std::string> listed,
                            std::span<const std::string> named);

// "smb://10.77.1.10/HDD_1/": the share as GVfs mounts it, every byte of the name but the
// unreserved ones percent-escaped.
std::string SmbShareUri(std::string_view address, std::string_view volume);

// The share of a mounted URI when it is one of `address`'s ("smb://10.77.1.10/hdd_1/" gives
// "hdd_1"; GVfs writes share names in lower case); none for any other.
std::optional<std::string> ShareOfUri(std::string_view uri, std::string_view address);

// How a share is logged in to: a guest unless a user is named. The password is never saved.
struct MountLogin {
  std::optional<std::string> user;
  std::string password;
};

// What a GIO call answered: its G_IO_ERROR code (kNotGioError for another domain) and text.
struct GioError {
  static constexpr int kNotGioError = -1;
  int code = kNotGioError;
  std::string message;
};

// The G_IO_ERROR codes the decisions read, as GIO numbers them.
namespace gio_error {
inline constexpr int kFailed = 0;
inline constexpr int kNotFound = 1;
inline constexpr int kPermissionDenied = 14;
inline constexpr int kNotSupported = 15;
inline constexpr int kNotMounted = 16;
inline constexpr int kAlreadyMounted = 17;
inline constexpr int kTimedOut = 24;
inline constexpr int kBusy = 26;
inline constexpr int kHostNotFound = 28;
inline constexpr int kFailedHandled = 30;
inline constexpr int kConnectionRefused = 39;
inline constexpr int kNetworkUnreachable = 38;
inline constexpr int kHostUnreachable = 37;
inline constexpr int kConnectionClosed = 44;
}  // namespace gio_error

// What stands in the way, in the terms a user acts on.
enum class MountProblem {
  kNoSessionBus,  // no D-Bus session: GVfs is not reachable
  kNoSmbBackend,  // GVfs, or its SMB backend, is not installed
  kNoLocalPath,   // mounted, but GVfs's FUSE bridge gives no path
  kSmb1Only,      // the device speaks only SMB 1, which the user's smb.conf does not allow
  kLoginRefused,  // the named user's password (or the user) was refused
  kGuestRefused,  // the device takes no guests
  kNoAnswer,      // the device's SMB server does not answer
  kNoSuchShare,   // the device serves no share of that name
  kNotMounted,    // unmount or a listing: nothing is mounted there
  kBusy,          // unmount: files are open on the share
  kOther,         // anything else, with GIO's own text
};

// The problem behind a failed mount, unmount or look-up. `login_asked_again` when GVfs asked
// for the password a second time (the first was refused).
MountProblem ClassifyMountError(const GioError& error, bool login_asked_again, bool named_user);

// The run's exit status for a problem: kPcSetupStatus when this PC lacks what mounting needs
// (a D-Bus session, GVfs, its SMB backend or FUSE, SMB 1 allowed), 1 for any other.
int MountProblemStatus(MountProblem problem);

// One line for the user: what happened and what to do. `address` and `user` name the device
// and login; `gio` is GIO's own text, given for kOther.
std::string MountProblemText(MountProblem problem, std::string_view address,
                             std::string_view volume, const std::optional<std::string>& user,
                             std::string_view gio);

// The line that lets GVfs speak SMB 1, and the user's file it goes in.
inline constexpr const char* kSmb1Line = "client min protocol = NT1";
inline constexpr const char* kSmbConfFile = "~/.smb/smb.conf";

}  // namespace quenby
