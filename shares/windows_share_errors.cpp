#include "shares/windows_share_errors.h"

#include <string_view>

namespace quenby {
namespace {

using namespace windows_error;

struct Cause {
  std::uint32_t code;
  std::string_view reason;
};

// One line each, as the end of "Please check hard drives." shows them. The wording follows the
// Linux writer's where the cause is the same.
constexpr Cause kCauses[] = {
    {kSmb1NotAvailable,
     "the device speaks only SMB 1, which this Windows has turned off (the Windows feature "
     "\"SMB 1.0/CIFS Client\"; see docs/windows.md, \"SMB 1\")"},
    {kNetNameDeleted,
     "the device ended the connection: the device or its link went away during the write, or "
     "the device speaks only SMB 1 and this Windows has the feature \"SMB 1.0/CIFS Client\" off "
     "(see docs/windows.md, \"SMB 1\")"},
    {kBadNetResponse,
     "the device's SMB server cannot do what was asked: it may speak only SMB 1, which needs "
     "the Windows feature \"SMB 1.0/CIFS Client\" (see docs/windows.md, \"SMB 1\")"},
    {kNotSupported,
     "the device's SMB server does not support the request: it may speak only SMB 1, which "
     "needs the Windows feature \"SMB 1.0/CIFS Client\" (see docs/windows.md, \"SMB 1\")"},
    {kSmbGuestLogonBlocked,
     "guest logon refused: this Windows blocks insecure guest logons (the group policy "
     "\"Enable insecure guest logons\"; see docs/windows.md, \"Guest logons\")"},
    {kStatusInvalidSignature,
     "signing required: this Windows signs every SMB connection and the device's server does "
     "not (the policy \"Microsoft network client: Digitally sign communications (always)\"; see "
     "docs/windows.md, \"SMB signing\")"},
    {kAccessDenied,
     "access denied: the share is read-only or this Windows user may not write there"},
    {kNetworkAccessDenied, "access denied: the device refuses this PC's access to the share"},
    {kWriteProtect, "the share is read-only"},
    {kInvalidPassword, "the device refused the SMB login of this Windows user (wrong password)"},
    {kLogonFailure, "the device refused the SMB login of this Windows user"},
    {kAccountRestriction,
     "the device refused the SMB login: an account restriction (an empty password, for "
     "instance)"},
    {kAccountDisabled, "the device refused the SMB login: the account is disabled"},
    {kSessionCredentialConflict,
     "this PC is already connected to the device under another user name: remove that "
     "connection (net use \\\\DEVICE /delete) and try again"},
    {kFileNotFound, "the path does not exist on the share"},
    {kPathNotFound, "the folder does not exist on the share"},
    {kBadNetName, "the share does not exist on the device"},
    {kBadNetPath,
     "the device's SMB server cannot be reached (network path not found): its file service may "
     "be off, or it speaks only SMB 1, which needs the Windows feature \"SMB 1.0/CIFS Client\" "
     "(see docs/windows.md, \"SMB 1\")"},
    {kNoNetOrBadPath, "no network provider reaches the device's share"},
    {kDiskFull, "no space left on the share"},
    {kHandleDiskFull, "no space left on the share"},
    {kSharingViolation, "the file is in use on the device"},
    {kLockViolation, "the file is in use on the device"},
    {kSemaphoreTimeout, "the device does not answer SMB (timed out)"},
    {kConnectionRefused, "the device does not answer SMB (connection refused)"},
    {kNetworkUnreachable, "the device does not answer SMB (network unreachable)"},
    {kHostUnreachable, "the device does not answer SMB (host unreachable)"},
    {kConnectionAborted, "the connection to the device was lost"},
    {kUnexpectedNetError, "the connection to the device was lost (unexpected network error)"},
    {kNoNetwork, "this PC has no network connection"},
};

}  // namespace

std::optional<std::string> WindowsShareErrorReason(std::uint32_t code) {
  for (const Cause& cause : kCauses)
    if (cause.code == code) return std::string(cause.reason);
  return std::nullopt;
}

}  // namespace quenby
