// The reasons quenbyctl.exe gives for a write that Windows refused, code by code: each names its
// cause, and those behind a setting of a current Windows name the setting and its section of
// docs/windows.md.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shares/windows_share_errors.h"

namespace quenby {
namespace {

using namespace windows_error;

struct Case {
  std::uint32_t code;
  std::uint32_t number;           // as the system numbers it, written out
  std::vector<std::string> says;  // every piece the reason must hold
};

const std::string kSmb1Feature = "the Windows feature \"SMB 1.0/CIFS Client\"";
const std::string kSmb1Page = "docs/windows.md, \"SMB 1\"";

const Case kCases[] = {
    {kSmb1NotAvailable, 384, {"speaks only SMB 1", kSmb1Feature, kSmb1Page}},
    // Any connection lost mid-write gives it too: both causes are named.
    {kNetNameDeleted,
     64,
     {"ended the connection", "went away during the write", "speaks only SMB 1",
      "the feature \"SMB 1.0/CIFS Client\"", kSmb1Page}},
    {kBadNetResponse, 58, {"SMB 1", kSmb1Feature, kSmb1Page}},
    {kNotSupported, 50, {"does not support the request", kSmb1Feature, kSmb1Page}},
    {kBadNetPath, 53, {"cannot be reached", kSmb1Feature, kSmb1Page}},
    {kSmbGuestLogonBlocked,
     1272,
     {"guest logon refused", "\"Enable insecure guest logons\"",
      "docs/windows.md, \"Guest logons\""}},
    {kStatusInvalidSignature,
     0xC000A000,
     {"signing required", "\"Microsoft network client: Digitally sign communications (always)\"",
      "docs/windows.md, \"SMB signing\""}},
    {kAccessDenied, 5, {"access denied", "read-only"}},
    {kNetworkAccessDenied, 65, {"access denied"}},
    {kWriteProtect, 19, {"read-only"}},
    {kInvalidPassword, 86, {"refused the SMB login", "wrong password"}},
    {kLogonFailure, 1326, {"refused the SMB login"}},
    {kAccountRestriction, 1327, {"refused the SMB login", "empty password"}},
    {kAccountDisabled, 1331, {"refused the SMB login", "disabled"}},
    {kSessionCredentialConflict, 1219, {"another user name", "net use"}},
    {kFileNotFound, 2, {"does not exist on the share"}},
    {kPathNotFound, 3, {"folder does not exist"}},
    {kBadNetName, 67, {"share does not exist"}},
    {kNoNetOrBadPath, 1203, {"no network provider"}},
    {kDiskFull, 112, {"no space left"}},
    {kHandleDiskFull, 39, {"no space left"}},
    {kSharingViolation, 32, {"in use"}},
    {kLockViolation, 33, {"in use"}},
    {kSemaphoreTimeout, 121, {"does not answer SMB"}},
    {kConnectionRefused, 1225, {"does not answer SMB"}},
    {kNetworkUnreachable, 1231, {"does not answer SMB"}},
    {kHostUnreachable, 1232, {"does not answer SMB"}},
    {kConnectionAborted, 1236, {"connection to the device was lost"}},
    {kUnexpectedNetError, 59, {"connection to the device was lost"}},
    {kNoNetwork, 1222, {"no network connection"}},
};

TEST(WindowsShareErrors, EachCodeGetsItsReason) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.code, c.number) << "the constant is not the system's number";
    const auto reason = WindowsShareErrorReason(c.code);
    ASSERT_TRUE(reason.has_value());
    for (const std::string& piece : c.says)
      EXPECT_NE(reason->find(piece), std::string::npos) << *reason << " lacks " << piece;
    EXPECT_EQ(reason->find('\n'), std::string::npos) << "more than one line: " << *reason;
  }
}

// A page is named only where a setting of this Windows is the cause: a full disk or a missing
// folder is no matter of the PC's settings.
TEST(WindowsShareErrors, OnlyTheSettingsCausesNameThePage) {
  const std::set<std::uint32_t> settings = {
      kSmb1NotAvailable, kNetNameDeleted,       kBadNetResponse,        kNotSupported,
      kBadNetPath,       kSmbGuestLogonBlocked, kStatusInvalidSignature};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    const bool names_page =
        WindowsShareErrorReason(c.code)->find("docs/windows.md") != std::string::npos;
    EXPECT_EQ(names_page, settings.contains(c.code));
  }
}

TEST(WindowsShareErrors, AnUnknownCodeHasNoReasonOfTheTable) {
  for (const std::uint32_t code : {0u, 1u, 87u, 317u, 0xFFFFFFFFu})
    EXPECT_FALSE(WindowsShareErrorReason(code).has_value()) << code;
}

}  // namespace
}  // namespace quenby
