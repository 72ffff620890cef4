#include "cli/output/move_outcome.h"

namespace quenby {

std::string UnconfirmedMove(const std::optional<DeviceRecord>& seen, std::string_view old_ip,
                            std::string_view new_ip, std::string_view operation) {
  if (!seen)
    return "the device did not answer " + std::string(operation) +
           " and was not seen since; it may have moved" +
           (new_ip.empty() ? std::string(" to an address from its DHCP server")
                           : " to " + std::string(new_ip)) +
           ": run discover";
  const std::string change =
      new_ip.empty() ? std::string("DHCP") : "the address " + std::string(new_ip);
  const std::string where = seen->ip + (new_ip.empty() ? " with its DHCP client off" : "");
  if (!new_ip.empty() && seen->ip == new_ip)
    return "the device did not answer " + std::string(operation) + "; it was seen at " + seen->ip +
           " with the netmask " + seen->netmask + " and gateway " +
           (seen->gateway.empty() ? "none" : seen->gateway) + ", not those asked for";
  if (seen->ip == old_ip) return "the device did not take " + change + ": it is still at " + where;
  return "the device did not answer " + std::string(operation) + " and did not take " + change +
         ": it was seen at " + where;
}

}  // namespace quenby
