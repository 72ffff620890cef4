#include "emulator/address_move.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "emulator/requests.h"

namespace nasemu {
namespace {

// Runs ip(8) with these arguments, without a shell; its messages go to nasemu's own output.
bool RunIp(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ip");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text = "ip";
  for (const std::string& word : words) text += " " + word;
  return text;
}

}  // namespace

std::optional<Interface> InterfaceWith(const std::string& ip) {
  in_addr wanted{};
  if (inet_pton(AF_INET, ip.c_str(), &wanted) != 1) return std::nullopt;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return std::nullopt;
  std::optional<Interface> found;
  for (const ifaddrs* entry = all; entry != nullptr && !found; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (address->sin_addr.s_addr != wanted.s_addr) continue;
    const auto* mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask);
    found = Interface{entry->ifa_name, if_nametoindex(entry->ifa_name),
                      mask == nullptr ? 32 : __builtin_popcount(mask->sin_addr.s_addr)};
  }
  freeifaddrs(all);
  return found;
}

std::string MoveAddress(const AddressChange& change) {
  const auto interface = InterfaceWith(change.old_ip);
  if (!interface) return "no interface has the address " + change.old_ip;
  const auto prefix = PrefixLength(change.netmask);
  if (!prefix) return "not a netmask: " + change.netmask;
  if (change.ip == change.old_ip && *prefix == interface->prefix) return "";

  // A new address in the old one's subnet is added as its secondary, which the kernel would
  // delete together with the old primary unless it promotes it.
  std::ofstream promote("/proc/sys/net/ipv4/conf/" + interface->name + "/promote_secondaries");
  promote << "1\n";
  promote.close();
  if (!promote) return "cannot promote secondary addresses on " + interface->name;

  const std::vector<std::string> add = {
      "-4", "addr", "add", change.ip + "/" + std::to_string(*prefix), "dev", interface->name};
  const std::vector<std::string> remove = {
      "-4",  "addr",         "del", change.old_ip + "/" + std::to_string(interface->prefix),
      "dev", interface->name};
  if (!RunIp(add)) return Joined(add) + " failed";
  if (!RunIp(remove)) {
    // Back to where it was: one address, the old one.
    const std::vector<std::string> undo = {"-4", "addr", "del", add[3], "dev", interface->name};
    RunIp(undo);
    return Joined(remove) + " failed";
  }
  if (!InterfaceWith(change.ip)) return change.ip + " is gone from " + interface->name;
  return "";
}

}  // namespace nasemu
