// `quenbyctl first-try-password [--clear]`: sets the password the Windows program tries first
// for a device's administrator (read like a login's password: from QUENBY_PASSWORD or one line
// of standard input, never from the command line), or clears it.
#pragma once

#include <optional>
#include <string>

namespace quenby {

// Whether this build has the setting: only the Windows program keeps one.
#ifdef _WIN32
inline constexpr bool kFirstTryPasswordHere = true;
#else
inline constexpr bool kFirstTryPasswordHere = false;
#endif

// Exit status: 0 done, 1 the setting could not be written, 2 no such setting here or a password
// too long for it. Prints through the run's end, as every command does.
int RunFirstTryPassword(bool clear, bool json);

// The first-try password stored for the window (empty by default), which set-static and set-dhcp
// try first on Windows, as Apply does; none elsewhere.
std::optional<std::string> StoredFirstTryPassword();

}  // namespace quenby
