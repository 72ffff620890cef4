// `quenbyctl first-try-password [--clear]`: sets the password the Windows program tries first
// for a device's administrator (read like a login's password: from QUENBY_PASSWORD or one line
// of standard input, never from the command line), or clears it.
#pragma once

#include <optional>
#include <string>

namespace quenby {

// Exit status: 0 done, 1 the setting could not be written, 2 no such setting here.
int RunFirstTryPassword(bool clear);

// The first-try password stored for the window (empty by default), which set-static and set-dhcp
// try first on Windows, as Apply does; none elsewhere.
std::optional<std::string> StoredFirstTryPassword();

}  // namespace quenby
