// What quenbyctl says when discovery finds no device on Windows: the firewall drops the devices'
// answers to a program that has no inbound rule, and nothing else would tell the user so.
#pragma once

namespace quenby {

#ifdef _WIN32
inline constexpr bool kFirewallHintHere = true;
#else
inline constexpr bool kFirewallHintHere = false;
#endif

inline constexpr const char* kNoDeviceFirewallHint =
    "no device answered; the Windows firewall may block the devices' answers to this program "
    "(inbound UDP): see docs/windows.md, \"The firewall\"";

}  // namespace quenby
