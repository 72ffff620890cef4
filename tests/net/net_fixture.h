// Shared pieces of the tests that run the real programs on an emulated LAN.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"

namespace quenby::test {

using nlohmann::json;

// A device on `lan` with the 10.77.<lan+1>.0/24 addressing of the beds below.
inline json Device(int lan, int host, const std::string& name, json extra = json::object()) {
  char id[13];
  std::snprintf(id, sizeof id, "00d0b801%02x%02x", lan & 0xFF, host & 0xFF);
  json config = {{"device_id", id},
                 {"name", name},
                 {"ip", "10.77." + std::to_string(lan + 1) + "." + std::to_string(host)},
                 {"netmask", "255.255.255.0"},
                 {"gateway", "10.77." + std::to_string(lan + 1) + ".1"}};
  config.update(extra);
  return {{"lan", lan}, {"nasemu", config}};
}

// A PC interface on `lan` with the address .2 of that LAN.
inline json PcInterface(int lan) {
  return {{"lan", lan}, {"addresses", {"10.77." + std::to_string(lan + 1) + ".2/24"}}};
}

inline json Bed(const std::string& stem, int lans, json interfaces, json devices) {
  return {{"name", lanbed::UniqueName(stem)},
          {"lans", lans},
          {"pc", {{"interfaces", interfaces}}},
          {"devices", devices}};
}

inline std::string Program(const std::string& name) {
  return lanbed::ProgramFolder() + "/" + name;
}

// quenbyctl discover --json on the bed's PC; fails the test unless it exits 0 with JSON.
inline json DiscoverJson(const lanbed::LanBed& bed, std::vector<std::string> arguments = {}) {
  std::vector<std::string> argv{Program("quenbyctl")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  if (std::find(argv.begin(), argv.end(), "discover") == argv.end()) argv.push_back("discover");
  argv.push_back("--json");
  const auto result = bed.RunInPc(argv);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return json::parse(result.out, nullptr, false);
}

// name -> local_ip of every device listed.
inline std::map<std::string, std::string> InterfacesByName(const json& devices) {
  std::map<std::string, std::string> out;
  for (const json& device : devices) out[device["name"]] = device["local_ip"];
  return out;
}

}  // namespace quenby::test
