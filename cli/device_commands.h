// quenbyctl's subcommands that act on one device, found by discovery first: the login, the
// queries and the settings.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace quenby {

class DeviceCommands {
 public:
  // Adds one subcommand per device operation to `app`.
  explicit DeviceCommands(CLI::App& app);

  // True when the command line named one of them.
  bool Parsed() const;
  // Runs the parsed one: 0 done, 1 the device did not answer or refused, 2 the command line
  // asks for something that cannot be sent or names no device that answered discovery.
  int Run(const std::string& group);

  struct Command;  // one row of the table of subcommands
  struct Options {
    std::string device;
    bool json = false;
    std::string user = "admin";
    std::string value;
    std::string ip;
    std::string netmask;
    std::string gateway;
  };

 private:
  std::vector<std::pair<const Command*, CLI::App*>> commands_;
  Options options_;
};

}  // namespace quenby
