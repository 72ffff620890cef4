// Building LAN descriptions in code, with one addressing plan: LAN n is 10.77.<n+1>.0/24, the
// PC is .2 and the gateway .1 on each.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "testbed/lan_bed.h"

namespace lanbed {

// A device at host address `host` of `lan`; `extra` adds or replaces nasemu config fields.
inline nlohmann::json Device(int lan, int host, const std::string& name,
                             nlohmann::json extra = nlohmann::json::object()) {
  char id[13];
  std::snprintf(id, sizeof id, "00d0b801%02x%02x", lan & 0xFF, host & 0xFF);
  const std::string net = "10.77." + std::to_string(lan + 1) + ".";
  nlohmann::json config = {{"device_id", id},
                           {"name", name},
                           {"ip", net + std::to_string(host)},
                           {"netmask", "255.255.255.0"},
                           {"gateway", net + "1"}};
  config.update(extra);
  return {{"lan", lan}, {"nasemu", config}};
}

// A PC interface on `lan` with the address .2 of that LAN.
inline nlohmann::json PcInterface(int lan) {
  return {{"lan", lan}, {"addresses", {"10.77." + std::to_string(lan + 1) + ".2/24"}}};
}

// A bed with a unique name made from `stem`.
inline nlohmann::json Bed(const std::string& stem, int lans, nlohmann::json interfaces,
                          nlohmann::json devices) {
  return {{"name", UniqueName(stem)},
          {"lans", lans},
          {"pc", {{"interfaces", interfaces}}},
          {"devices", devices}};
}

// A bed of `lans` LANs with the PC on each and `devices_per_lan` devices on every one, at .10
// up, named "<stem>-<lan>-<n>", each with `extra`.
inline nlohmann::json EqualLans(const std::string& stem, int lans, int devices_per_lan,
                                const nlohmann::json& extra = nlohmann::json::object()) {
  nlohmann::json interfaces = nlohmann::json::array(), devices = nlohmann::json::array();
  for (int lan = 0; lan < lans; ++lan) {
    interfaces.push_back(PcInterface(lan));
    for (int n = 0; n < devices_per_lan; ++n)
      devices.push_back(
          Device(lan, 10 + n, stem + "-" + std::to_string(lan) + "-" + std::to_string(n), extra));
  }
  return Bed(stem, lans, interfaces, devices);
}

}  // namespace lanbed
