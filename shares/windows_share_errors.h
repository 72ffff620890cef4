// Why Windows refused a write onto a device's share: the system error number of the call that
// failed, to a one-line reason for the user. Where a setting of a current Windows stands behind
// it (SMB 1 turned off, guest logons refused, signing required), the reason names the setting and
// the section of docs/windows.md that tells what to change. Free of the system's headers, so
// that the table is tested on any build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quenby {

// The system's error numbers that the table knows, as winerror.h and ntstatus.h number them.
namespace windows_error {
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kWriteProtect = 19;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kLockViolation = 33;
inline constexpr std::uint32_t kHandleDiskFull = 39;
inline constexpr std::uint32_t kNotSupported = 50;
inline constexpr std::uint32_t kBadNetPath = 53;
inline constexpr std::uint32_t kBadNetResponse = 58;
inline constexpr std::uint32_t kUnexpectedNetError = 59;
inline constexpr std::uint32_t kNetNameDeleted = 64;
inline constexpr std::uint32_t kNetworkAccessDenied = 65;
inline constexpr std::uint32_t kBadNetName = 67;
inline constexpr std::uint32_t kInvalidPassword = 86;
inline constexpr std::uint32_t kDiskFull = 112;
inline constexpr std::uint32_t kSemaphoreTimeout = 121;
inline constexpr std::uint32_t kSmb1NotAvailable = 384;
inline constexpr std::uint32_t kNoNetOrBadPath = 1203;
inline constexpr std::uint32_t kSessionCredentialConflict = 1219;
inline constexpr std::uint32_t kNoNetwork = 1222;
inline constexpr std::uint32_t kConnectionRefused = 1225;
inline constexpr std::uint32_t kNetworkUnreachable = 1231;
inline constexpr std::uint32_t kHostUnreachable = 1232;
inline constexpr std::uint32_t kConnectionAborted = 1236;
inline constexpr std::uint32_t kSmbGuestLogonBlocked = 1272;
inline constexpr std::uint32_t kLogonFailure = 1326;
inline constexpr std::uint32_t kAccountRestriction = 1327;
inline constexpr std::uint32_t kAccountDisabled = 1331;
// The SMB client's own status for a server that does not sign, which the network calls pass on
// as it is.
inline constexpr std::uint32_t kStatusInvalidSignature = 0xC000A000;
}  // namespace windows_error

// The reason for a code the table knows; none for any other (and for 0).
std::optional<std::string> WindowsShareErrorReason(std::uint32_t code);

}  // namespace quenby
