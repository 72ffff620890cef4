// The exit status of a command that this PC cannot carry out as it is set up (a library, a
// D-Bus session, GVfs, SMB 1 allowed, a Windows network provider or policy), told apart from the
// device's refusal or silence.
#pragma once

namespace quenby {

inline constexpr int kPcSetupStatus = 5;

}  // namespace quenby
