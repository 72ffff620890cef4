// An emulated LAN made of network namespaces: one namespace holds a bridge per LAN, the PC
// namespace has one interface per entry of "pc.interfaces", and each device namespace runs one
// nasemu. Nothing touches the machine's own interfaces.
//
// Description (JSON; every field and rule in docs/emulated-lan.md):
//   { "name": "demo",                       unique among the beds that run at once
//     "lans": 2,
//     "pc": { "hostname": "pc",             optional
//             "interfaces": [ {"lan": 0, "addresses": ["10.77.1.2/24"],
//                              "wireless": false}, ... ],  Wi-Fi, as sysfs says it
//             "host_addresses": [...] },    optional: what the host name resolves to, in
//                                           order; all interface addresses by default
//     "devices": [ {"lan": 0, "nasemu": { nasemu config } }, ... ] }
// The device's interface gets the config's "ip" and "netmask"; its "log", "sets_log",
// "shares" and "smb.folder" default to files in the bed's folder.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/process.h"

namespace lanbed {

class LanBed {
 public:
  // Builds the whole LAN and waits until every device listens; on failure removes what it
  // made and throws std::runtime_error.
  explicit LanBed(const nlohmann::json& description);
  ~LanBed();
  LanBed(const LanBed&) = delete;
  LanBed& operator=(const LanBed&) = delete;

  // Removes every namespace, process and file of the bed. Safe to call twice.
  void Down();

  // Marks this process as the one that runs the bed (lanbed up or run): RunnerOf names it.
  void MarkRunner() const;

  // Runs a command in the PC namespace, under the PC's own host name.
  CommandResult RunInPc(const std::vector<std::string>& argv,
                        std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // The same command line, for running by other means (Start, a benchmark loop).
  std::vector<std::string> PcCommand(const std::vector<std::string>& argv) const;

  const std::string& name() const { return name_; }
  const std::string& folder() const { return folder_; }
  const std::string& pc_namespace() const { return pc_namespace_; }
  std::string device_namespace(std::size_t index) const;
  // Hex lines of every datagram that device received.
  std::string DeviceLog(std::size_t index) const;
  // Every Set that device accepted, oldest first: objects with "subcode", "field", "value",
  // "netmask" and "gateway", read from its sets_log; an empty array when there was none.
  nlohmann::json DeviceSets(std::size_t index) const;
  // The folder that holds one folder per volume of the device.
  std::string DeviceShares(std::size_t index) const;
  // What that nasemu printed, for instance its "moved to" lines.
  std::string DeviceOutput(std::size_t index) const;
  std::size_t device_count() const { return device_pids_.size(); }

 private:
  void Build(const nlohmann::json& description);
  void AddNamespace(const std::string& name);
  // IPv6 off and the loopback up in a namespace just made.
  void SetUpNamespace(const std::string& name);
  void AddLink(const std::string& bridge_port, int lan, const std::string& host_namespace,
               const std::string& interface_name);
  // `config` with the bed's files filled in.
  void StartDevice(std::size_t index, int lan, const nlohmann::json& config);
  // The PC's view of /sys/class/net in which the `wireless` interfaces are Wi-Fi cards.
  void MarkWireless(const std::vector<std::string>& wireless);
  // The bed's files of one device are this plus .json, .out, .log, .sets.jsonl, .shares and
  // .smb (smbd's folders, its log in .smb/log).
  std::string DeviceStem(std::size_t index) const;

  std::string name_;
  std::string folder_;
  std::string hostname_;
  std::string bridge_namespace_;
  std::string pc_namespace_;
  std::string pc_net_folder_;  // empty unless an interface is marked wireless
  std::vector<std::string> namespaces_;
  std::vector<pid_t> device_pids_;
  std::vector<std::string> device_logs_;
  std::vector<std::string> device_sets_logs_;
  std::vector<std::string> device_shares_;
  int lans_ = 0;
};

// Removes what a bed of exactly that name left behind (for instance after a crash): its
// namespaces, what runs in them, its folder. Throws std::runtime_error for a name that no bed
// can have. Returns the number of namespaces removed.
int RemoveLeftovers(const std::string& bed_name);

// The process that marked itself as running the bed of that name and still runs, 0 when none.
pid_t RunnerOf(const std::string& bed_name);

// A bed name that no other bed running on this machine has.
std::string UniqueName(const std::string& stem);

}  // namespace lanbed
