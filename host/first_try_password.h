// The password Apply tries first for the device administrator "admin", before it asks with the
// Login dialog. A setting of the Windows user, kept encrypted for that user (never in the clear)
// under HKEY_CURRENT_USER\Software\Veltrow\Quenby, value FirstTryPassword; empty when none is
// set. `quenbyctl first-try-password` sets and clears it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quenby {

// The device's password field holds at most this many characters.
inline constexpr std::size_t kFirstTryPasswordLimit = 16;

// The stored password; empty when none is stored or it cannot be read back (another user's,
// damaged, or longer than the device takes).
std::string LoadFirstTryPassword();
// False with a one-line reason when it could not be stored; a password longer than the device
// takes is refused.
bool StoreFirstTryPassword(std::string_view password, std::string& error);
// Back to the empty password. Clearing what is not there succeeds.
bool ClearFirstTryPassword(std::string& error);

}  // namespace quenby
