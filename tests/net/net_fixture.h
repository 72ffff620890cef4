// Shared pieces of the tests that run the real programs on an emulated LAN.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"

namespace quenby::test {

using nlohmann::json;

using lanbed::Bed;
using lanbed::Device;
using lanbed::PcInterface;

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

// A Windows program of out/win32 run under Wine on the bed's PC, in the prefix that
// tools/wine-prefix.sh makes beside the programs' folder. The wineserver starts inside the PC
// namespace, so the program's sockets are made there; end it with StopWine.
inline lanbed::CommandResult RunWine(const lanbed::LanBed& bed, const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment = {}) {
  std::vector<std::string> argv{"env", "WINEPREFIX=" + lanbed::ProgramFolder() + "/../wine/prefix",
                                "WINEDEBUG=-all"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.push_back("wine");
  argv.push_back(lanbed::ProgramFolder() + "/../win32/" + program);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  lanbed::CommandResult result = bed.RunInPc(argv);
  // A wineserver leaves 3 s after its last program; a program that connects as it leaves is
  // reset before it starts ("wine client error:0: recvmsg: Connection reset by peer"). Nothing
  // of the program ran then: wait for that server to end, and start the program again.
  if (result.exit_code != 0 && result.err.find("wine client error") != std::string::npos) {
    bed.RunInPc(
        {"env", "WINEPREFIX=" + lanbed::ProgramFolder() + "/../wine/prefix", "wineserver", "-w"});
    result = bed.RunInPc(argv);
  }
  return result;
}

inline void StopWine(const lanbed::LanBed& bed) {
  // -w: the next test's programs never meet this server on its way out.
  for (const char* step : {"-k", "-w"})
    bed.RunInPc(
        {"env", "WINEPREFIX=" + lanbed::ProgramFolder() + "/../wine/prefix", "wineserver", step});
}

// A program's text output without the carriage returns of a Windows console.
inline std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The names of every device listed.
inline std::set<std::string> Names(const json& devices) {
  std::set<std::string> names;
  for (const json& device : devices) names.insert(device["name"].get<std::string>());
  return names;
}

// name -> local_ip of every device listed.
inline std::map<std::string, std::string> InterfacesByName(const json& devices) {
  std::map<std::string, std::string> out;
  for (const json& device : devices) out[device["name"]] = device["local_ip"];
  return out;
}

// A file's bytes as they are on the disk (none for a file that cannot be read).
inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the folders of `relative` below a device's share folder `share` as the device's own are:
// owned like the share folder, by the account its logins work as.
inline void MakeFoldersOnShare(const std::string& share, const std::string& relative) {
  struct stat owner {};
  ASSERT_EQ(stat(share.c_str(), &owner), 0) << share;
  std::filesystem::path path = share;
  for (const auto& part : std::filesystem::path(relative)) {
    path /= part;
    std::filesystem::create_directory(path);
    ASSERT_EQ(lchown(path.c_str(), owner.st_uid, owner.st_gid), 0) << path;
  }
}

// A file on a device's share, with its folders, as one written over SMB would be.
inline void WriteFileOnShare(const std::string& share, const std::string& relative,
                             const std::string& bytes) {
  const std::filesystem::path path = std::filesystem::path(share) / relative;
  MakeFoldersOnShare(share, std::filesystem::path(relative).parent_path().string());
  lanbed::WriteFile(path.string(), bytes);
  struct stat owner {};
  ASSERT_EQ(stat(share.c_str(), &owner), 0) << share;
  ASSERT_EQ(lchown(path.c_str(), owner.st_uid, owner.st_gid), 0) << path;
}

inline double SecondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace quenby::test
