// An smbd of the test's own in a device namespace of a bed, serving folders of the bed's
// folder: for the SMB writer's test, apart from what the emulated device serves.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/process.h"

namespace quenby::test {

struct SmbShare {
  std::string name;
  bool read_only = false;
};

struct SmbServerOptions {
  std::string address;  // the device's
  std::vector<SmbShare> shares;
  bool smb1_only = false;
  std::optional<std::string> root_password;  // root may log in with it
};

class SmbServer {
 public:
  SmbServer(const lanbed::LanBed& bed, std::size_t device, const SmbServerOptions& options)
      : folder_(bed.folder() + "/smbd-" + std::to_string(device)) {
    namespace fs = std::filesystem;
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc", "shares"})
      fs::create_directories(folder_ + "/" + sub);
    std::string config =
        "[global]\n  server role = standalone server\n  map to guest = Bad User\n"
        "  bind interfaces only = yes\n  interfaces = " +
        options.address +
        "\n  disable netbios = yes\n  smb ports = 445\n"
        "  load printers = no\n  printcap name = /dev/null\n"
        "  disable spoolss = yes\n  log file = " +
        folder_ + "/log\n  passdb backend = tdbsam:" + folder_ + "/private/passdb.tdb\n";
    const std::pair<const char*, const char*> folders[] = {
        {"private dir", "private"},   {"lock directory", "lock"}, {"state directory", "state"},
        {"cache directory", "cache"}, {"pid directory", "pid"},   {"ncalrpc dir", "ncalrpc"}};
    for (const auto& [setting, sub] : folders)
      config += std::string("  ") + setting + " = " + folder_ + "/" + sub + "\n";
    if (options.smb1_only) config += "  server min protocol = NT1\n  server max protocol = NT1\n";
    for (const SmbShare& share : options.shares) {
      fs::create_directories(Share(share.name));
      config += "[" + share.name + "]\n  path = " + Share(share.name) +
                "\n  guest ok = yes\n  force user = root\n  read only = " +
                (share.read_only ? "yes" : "no") + "\n";
    }
    lanbed::WriteFile(folder_ + "/smb.conf", config);
    const std::string ns = bed.device_namespace(device);
    if (options.root_password)
      lanbed::RunOrThrow({"sh", "-c",
                          "printf '%s\\n%s\\n' \"$1\" \"$1\" | ip netns exec \"$2\" smbpasswd -c "
                          "\"$3\" -s -a root >/dev/null",
                          "sh", *options.root_password, ns, folder_ + "/smb.conf"});
    // As PID 1 of a namespace of its own, so that its helpers end with it.
    pid_ = lanbed::Start(
        {"ip", "netns", "exec", ns, "unshare", "--pid", "--fork", "--kill-child", "--mount-proc",
         "smbd", "--foreground", "--no-process-group", "-s", folder_ + "/smb.conf"},
        folder_ + "/smbd.out");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (
        lanbed::Run({"ip", "netns", "exec", ns, "ss", "-Hltn", "sport", "=", "445"}).out.empty()) {
      if (std::chrono::steady_clock::now() > deadline || !lanbed::IsRunning(pid_))
        throw std::runtime_error("smbd did not start: " + lanbed::ReadFile(folder_ + "/smbd.out"));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~SmbServer() { lanbed::Stop(pid_); }
  SmbServer(const SmbServer&) = delete;
  SmbServer& operator=(const SmbServer&) = delete;

  // The folder that a share serves.
  std::string Share(const std::string& name) const { return folder_ + "/shares/" + name; }

 private:
  std::string folder_;
  pid_t pid_ = 0;
};

}  // namespace quenby::test
