#include "testbed/lan_bed.h"

#include "testbed/description_rules.h"

#include "emulator/config.h"
#include "protocol/dotted_quad.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace lanbed {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kIp = "ip";

// Every namespace of a bed starts with this, so that leftovers can be found by name.
std::string NamespacePrefix(const std::string& bed_name) {
  return "qb-" + bed_name + "-";
}

// The suffixes of a bed's namespaces: its bridges, its PC and its devices.
bool IsBedNamespaceSuffix(const std::string& suffix) {
  if (suffix == "br" || suffix == "pc") return true;
  return suffix.size() > 1 && suffix[0] == 'd' &&
         suffix.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The namespaces of exactly that bed among those that exist: never another bed's whose name
// only starts the same ("nwx" and "nwx-y").
std::vector<std::string> NamespacesOf(const std::string& bed_name) {
  const std::string prefix = NamespacePrefix(bed_name);
  std::istringstream lines(Run({kIp, "netns", "list"}).out);
  std::vector<std::string> found;
  for (std::string line; std::getline(lines, line);) {
    const std::string ns = line.substr(0, line.find(' '));
    if (ns.rfind(prefix, 0) == 0 && IsBedNamespaceSuffix(ns.substr(prefix.size())))
      found.push_back(ns);
  }
  return found;
}

std::string FolderOf(const std::string& bed_name) {
  CheckName(bed_name);
  return (fs::temp_directory_path() / ("quenby-lanbed-" + bed_name)).string();
}

// Removes a bed's folder, and only when it is one: a folder of the temporary folder itself
// (remove_all takes a symbolic link away, not what it points to). False for any other path.
bool RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  const fs::path path(folder);
  if (path.filename().string().rfind("quenby-lanbed-", 0) != 0 ||
      fs::weakly_canonical(path.parent_path(), ignored) !=
          fs::weakly_canonical(fs::temp_directory_path(), ignored))
    return false;
  fs::remove_all(path, ignored);
  return true;
}

// Ends what still runs in the namespace (all of it started through a bed), then deletes the
// namespace with its links and its /etc/netns files.
void RemoveNamespace(const std::string& ns) {
  std::istringstream pids(Run({kIp, "netns", "pids", ns}).out);
  for (pid_t pid; pids >> pid;) kill(pid, SIGKILL);
  Run({kIp, "netns", "del", ns});
  std::error_code ignored;
  fs::remove_all("/etc/netns/" + ns, ignored);
}

// A device's config with the files the bed gives it by default, in the bed's folder.
json WithBedFiles(json config, const std::string& stem) {
  if (!config.contains("log")) config["log"] = stem + ".log";
  if (!config.contains("sets_log")) config["sets_log"] = stem + ".sets.jsonl";
  if (!config.contains("shares")) config["shares"] = stem + ".shares";
  // smbd's own folders, its config and its logs; nasemu refuses an smb that is no object.
  if (config.contains("smb") && config["smb"].is_object() && !config["smb"].contains("folder"))
    config["smb"]["folder"] = stem + ".smb";
  return config;
}

// nasemu's own reading of a device's config, before anything is made, its refusal named as the
// description's field.
void CheckDeviceConfig(const json& config, const std::string& path) {
  try {
    nasemu::ParseConfig(config.dump());
  } catch (const nasemu::ConfigError& error) {
    const std::string text = error.what();
    const std::string lead = "config field '";
    if (text.rfind(lead, 0) == 0)
      throw std::runtime_error("LAN description field '" + path + "." + text.substr(lead.size()));
    throw std::runtime_error("LAN description field '" + path + "': " + text);
  }
}

// The process that runs a bed (its lanbed up or run) leaves its id and start time here.
std::string RunnerFile(const std::string& folder) {
  return folder + "/lanbed.pid";
}

// A process's start time since the machine's boot, "" when there is no such process: with its
// id, it tells the process from a later one of the same id.
std::string StartTimeOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  // The state is field 3 and the start time field 22.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 3 && field == "Z") return {};
  }
  return fields ? field : std::string();
}

}  // namespace

pid_t RunnerOf(const std::string& bed_name) {
  std::istringstream marked(ReadFile(RunnerFile(FolderOf(bed_name))));
  pid_t pid = 0;
  std::string started;
  if (!(marked >> pid >> started) || pid <= 0 || started != StartTimeOf(pid)) return 0;
  return pid;
}

void LanBed::MarkRunner() const {
  WriteFile(RunnerFile(folder_), std::to_string(getpid()) + " " + StartTimeOf(getpid()) + "\n");
}

int RemoveLeftovers(const std::string& bed_name) {
  const std::string folder = FolderOf(bed_name);  // refuses a name no bed can have
  std::vector<std::string> found = NamespacesOf(bed_name);
  // The bridge namespace goes last, as a bed removes its own.
  const std::string bridge = NamespacePrefix(bed_name) + "br";
  std::stable_partition(found.begin(), found.end(),
                        [&](const std::string& ns) { return ns != bridge; });
  for (const std::string& ns : found) RemoveNamespace(ns);
  if (!RemoveFolder(folder))
    throw std::runtime_error("not removing " + folder + ": not inside the temporary folder");
  return static_cast<int>(found.size());
}

std::string UniqueName(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

LanBed::LanBed(const json& description) {
  try {
    Build(description);
  } catch (...) {
    Down();
    throw;
  }
}

LanBed::~LanBed() {
  Down();
}

std::string LanBed::device_namespace(std::size_t index) const {
  return NamespacePrefix(name_) + "d" + std::to_string(index);
}

std::string LanBed::DeviceShares(std::size_t index) const {
  return device_shares_.at(index);
}

std::string LanBed::DeviceLog(std::size_t index) const {
  return ReadFile(device_logs_.at(index));
}

nlohmann::json LanBed::DeviceSets(std::size_t index) const {
  json sets = json::array();
  std::istringstream lines(ReadFile(device_sets_logs_.at(index)));
  // A line without its newline is still being written.
  for (std::string line; std::getline(lines, line) && !lines.eof();) {
    json set = json::parse(line, nullptr, false);
    if (set.is_discarded())
      throw std::runtime_error("device " + std::to_string(index) + " sets log: " + line);
    sets.push_back(std::move(set));
  }
  return sets;
}

std::string LanBed::DeviceOutput(std::size_t index) const {
  if (index >= device_pids_.size()) throw std::out_of_range("no device " + std::to_string(index));
  return ReadFile(DeviceStem(index) + ".out");
}

std::string LanBed::DeviceStem(std::size_t index) const {
  return folder_ + "/device" + std::to_string(index);
}

void LanBed::AddNamespace(const std::string& name) {
  RunOrThrow({kIp, "netns", "add", name});
  namespaces_.push_back(name);
  SetUpNamespace(name);
}

void LanBed::SetUpNamespace(const std::string& name) {
  RunOrThrow({kIp, "netns", "exec", name, "sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1",
              "net.ipv6.conf.default.disable_ipv6=1"});
  RunOrThrow({kIp, "-n", name, "link", "set", "lo", "up"});
}

void LanBed::AddLink(const std::string& bridge_port, int lan, const std::string& host_namespace,
                     const std::string& interface_name) {
  if (lan < 0 || lan >= lans_) throw std::runtime_error("no LAN " + std::to_string(lan));
  RunOrThrow({kIp, "-n", bridge_namespace_, "link", "add", bridge_port, "type", "veth", "peer",
              "name", interface_name, "netns", host_namespace});
  RunOrThrow({kIp, "-n", bridge_namespace_, "link", "set", bridge_port, "master",
              "br" + std::to_string(lan), "up"});
  RunOrThrow({kIp, "-n", host_namespace, "link", "set", interface_name, "up"});
}

void LanBed::Build(const json& description) {
  CheckDescription(description);
  name_ = description.at("name").get<std::string>();
  lans_ = description.value("lans", 1);
  const json& pc = description.at("pc");
  hostname_ = pc.value("hostname", "pc-" + name_).substr(0, 63);

  // nasemu's refusal of a config, before anything is made.
  const json devices = description.value("devices", json::array());
  std::vector<json> configs;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    configs.push_back(
        WithBedFiles(devices[i].at("nasemu"), FolderOf(name_) + "/device" + std::to_string(i)));
    CheckDeviceConfig(configs.back(), "devices[" + std::to_string(i) + "].nasemu");
  }

  // A name in use is refused before anything of the running bed is touched; the bridge
  // namespace, which `ip netns add` makes only when it is not there, claims the name.
  const std::string in_use = "bed " + name_ +
                             " is in use (or was left behind by a crash: lanbed down " + name_ +
                             " removes it)";
  if (!NamespacesOf(name_).empty()) throw std::runtime_error(in_use);
  bridge_namespace_ = NamespacePrefix(name_) + "br";
  pc_namespace_ = NamespacePrefix(name_) + "pc";
  if (Run({kIp, "netns", "add", bridge_namespace_}).exit_code != 0)
    throw std::runtime_error(in_use);
  namespaces_.push_back(bridge_namespace_);
  SetUpNamespace(bridge_namespace_);

  // What an earlier bed of this name kept (QUENBY_KEEP_BEDS) or a crash left.
  const std::string folder = FolderOf(name_);
  if (!RemoveFolder(folder) || !fs::create_directory(folder))
    throw std::runtime_error("cannot make " + folder);
  folder_ = folder;

  for (int lan = 0; lan < lans_; ++lan) {
    const std::string bridge = "br" + std::to_string(lan);
    RunOrThrow({kIp, "-n", bridge_namespace_, "link", "add", bridge, "type", "bridge"});
    RunOrThrow({kIp, "-n", bridge_namespace_, "link", "set", bridge, "up"});
  }

  AddNamespace(pc_namespace_);
  std::vector<std::string> interface_addresses, wireless;
  const json& interfaces = pc.at("interfaces");
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    const std::string device = "eth" + std::to_string(i);
    if (interfaces[i].value("wireless", false)) wireless.push_back(device);
    AddLink("p" + std::to_string(i), interfaces[i].at("lan").get<int>(), pc_namespace_, device);
    for (const json& address : interfaces[i].at("addresses")) {
      const std::string cidr = address.get<std::string>();
      RunOrThrow({kIp, "-n", pc_namespace_, "addr", "add", cidr, "dev", device});
      interface_addresses.push_back(cidr.substr(0, cidr.find('/')));
    }
  }
  if (!interfaces.empty())
    RunOrThrow({kIp, "-n", pc_namespace_, "route", "add", "224.0.0.0/4", "dev", "eth0"});
  if (!wireless.empty()) MarkWireless(wireless);

  // What the PC's host name resolves to, in order: the hosts file of its namespace.
  std::vector<std::string> host_addresses = interface_addresses;
  if (pc.contains("host_addresses"))
    host_addresses = pc.at("host_addresses").get<std::vector<std::string>>();
  std::string hosts = "127.0.0.1 localhost\n";
  for (const std::string& address : host_addresses) hosts += address + " " + hostname_ + "\n";
  fs::create_directories("/etc/netns/" + pc_namespace_);
  WriteFile("/etc/netns/" + pc_namespace_ + "/hosts", hosts);

  for (std::size_t i = 0; i < devices.size(); ++i)
    StartDevice(i, devices[i].at("lan").get<int>(), configs[i]);
}

void LanBed::StartDevice(std::size_t index, int lan, const json& config) {
  const std::string ns = device_namespace(index);
  AddNamespace(ns);
  AddLink("d" + std::to_string(index), lan, ns, "eth0");
  const std::string ip = config.at("ip").get<std::string>();
  const std::string netmask = config.at("netmask").get<std::string>();
  RunOrThrow({kIp, "-n", ns, "addr", "add",
              ip + "/" + std::to_string(__builtin_popcount(quenby::HostOrder(netmask))), "dev",
              "eth0"});
  RunOrThrow({kIp, "-n", ns, "route", "add", "224.0.0.0/4", "dev", "eth0"});

  const std::string stem = DeviceStem(index);
  device_shares_.push_back(config.at("shares").get<std::string>());
  device_logs_.push_back(config.at("log").get<std::string>());
  device_sets_logs_.push_back(config.at("sets_log").get<std::string>());
  WriteFile(device_logs_.back(), "");
  WriteFile(device_sets_logs_.back(), "");
  WriteFile(stem + ".json", config.dump(2));
  const std::string output = stem + ".out";
  const pid_t pid =
      Start({kIp, "netns", "exec", ns, ProgramFolder() + "/nasemu", stem + ".json"}, output);
  device_pids_.push_back(pid);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReadFile(output).find("listening") == std::string::npos) {
    if (!IsRunning(pid)) {
      device_pids_.back() = 0;
      throw std::runtime_error("device " + std::to_string(index) +
                               " did not start: " + ReadFile(output));
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("device " + std::to_string(index) + " did not start in time");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A veth says it is no Wi-Fi card by having no `wireless` in its sysfs folder. The PC's commands
// see a /sys/class/net of the bed's own, bound over the real one in a mount namespace of theirs:
// each card a link to its real folder, and each card marked wireless a folder of links to its
// real files beside an empty `wireless`.
void LanBed::MarkWireless(const std::vector<std::string>& wireless) {
  const auto entries = [&](const std::string& folder) {
    std::vector<std::string> names;
    const CommandResult listed = Run({kIp, "netns", "exec", pc_namespace_, "ls", "-A", folder});
    if (listed.exit_code != 0)
      throw std::runtime_error("cannot list " + folder + ": " + listed.err);
    std::istringstream lines(listed.out);
    for (std::string name; std::getline(lines, name);)
      if (!name.empty()) names.push_back(name);
    return names;
  };
  pc_net_folder_ = folder_ + "/pc-class-net";
  fs::create_directory(pc_net_folder_);
  for (const std::string& card : entries("/sys/class/net")) {
    const std::string real = "/sys/devices/virtual/net/" + card;
    if (std::find(wireless.begin(), wireless.end(), card) == wireless.end()) {
      fs::create_symlink(real, pc_net_folder_ + "/" + card);
      continue;
    }
    const std::string marked = pc_net_folder_ + "/" + card;
    fs::create_directories(marked + "/wireless");
    for (const std::string& entry : entries(real))
      fs::create_symlink(real + "/" + entry, marked + "/" + entry);
  }
}

std::vector<std::string> LanBed::PcCommand(const std::vector<std::string>& argv) const {
  // A namespace of its own for the host name, set before the command starts.
  std::vector<std::string> command{kIp,           "netns",   "exec",
                                   pc_namespace_, "unshare", "--uts",
                                   "sh",          "-c",      "hostname \"$0\" && exec \"$@\"",
                                   hostname_};
  if (!pc_net_folder_.empty())
    command = {
        kIp,       "netns",
        "exec",    pc_namespace_,
        "unshare", "--uts",
        "--mount", "sh",
        "-c",      "hostname \"$0\" && mount --bind \"$1\" /sys/class/net && shift && exec \"$@\"",
        hostname_, pc_net_folder_};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

CommandResult LanBed::RunInPc(const std::vector<std::string>& argv,
                              std::chrono::milliseconds limit) const {
  return Run(PcCommand(argv), limit);
}

void LanBed::Down() {
  for (pid_t& pid : device_pids_) {
    Stop(pid);
    pid = 0;
  }
  // The bridge namespace goes last.
  for (auto ns = namespaces_.rbegin(); ns != namespaces_.rend(); ++ns) RemoveNamespace(*ns);
  namespaces_.clear();
  if (!folder_.empty() && std::getenv("QUENBY_KEEP_BEDS") == nullptr) RemoveFolder(folder_);
}

}  // namespace lanbed
