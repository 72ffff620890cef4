// What quenbyctl adds when no device at all answered a discovery: a firewall on the PC that
// drops the devices' answers (inbound UDP to port 13579, opened by no outbound datagram) is the
// likeliest cause, as a default host firewall does, and nothing else would tell the user so.
#pragma once

namespace quenby {

inline constexpr const char* kNoDeviceFirewallHint =
#ifdef _WIN32
    // docs\windows.md ships beside the programs, in the setup's folder and in the zip.
    "the Windows firewall may block the devices' answers to this program (inbound UDP): see "
    "docs\\windows.md beside quenbyctl.exe, \"The firewall\"";
#else
    "a firewall on this PC may drop the devices' answers (inbound UDP to port 13579); allow "
    "them, for nftables: nft insert rule inet filter input udp dport 13579 accept; for ufw: ufw "
    "allow 13579/udp; for firewalld: firewall-cmd --add-port=13579/udp (each as root)";
#endif

}  // namespace quenby
