// Passwords for the device, never from the command line, and the administrator login that
// set-static and set-dhcp run first, as the window's Apply does.
#pragma once

#include <optional>
#include <string>

#include "protocol/operations.h"

namespace quenby {

// QUENBY_PASSWORD when it is set, otherwise one line of standard input (without echo on a
// terminal); none when standard input ends before a line.
std::optional<std::string> PasswordFor(const std::string& user, const std::string& device);

enum class AdministratorLogin { Accepted, Refused, Silent, PasswordTooLong, NoPassword };

// Login as "admin" with the selected device: with QUENBY_PASSWORD when it is set; otherwise on
// Windows with the stored first-try password and, when the device refuses it, once more with a
// password from standard input; elsewhere with a password from standard input. Silent: the
// device did not answer the login (none is asked for again).
AdministratorLogin LogInAsAdministrator(ProtocolState& state);

// The first-try password stored for the window (empty by default), which the login tries first
// on Windows, as Apply does; none elsewhere. One file per platform.
std::optional<std::string> StoredFirstTryPassword();

}  // namespace quenby
