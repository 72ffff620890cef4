// quenbyctl's subcommands that act on one device, found by discovery first: the login, the
// queries and the settings.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/commands/command_group.h"
#include "cli/options/global_options.h"

namespace quenby {

class DeviceCommands : public CommandGroup {
 public:
  // Adds one subcommand per device operation to `app`, each with the global options.
  DeviceCommands(CLI::App& app, GlobalOptions& globals);

  // True when the command line named one of them.
  bool Parsed() const override;
  // Runs the parsed one: 0 done, 1 the device refused, 2 the command line asks for something
  // that cannot be sent, 3 no device of that address or name answered discovery, 4 the device
  // did not answer.
  int Run(const GlobalOptions& globals) override;

  struct Command;  // one row of the table of subcommands
  struct Options {
    std::string device;
    std::string user = "admin";
    std::string value;
    std::string ip;
    std::string netmask;  // when given
    std::string gateway;  // when given
    int type_filter = 3;
    int subtype_filter = 3;
    bool dry_run = false;
    bool force = false;  // set-static: even to an address another device answers for
    int tries = 0;       // 0: as each operation's re-sending says
  };

 private:
  SubcommandRows<Command> commands_;
  Options options_;
  CLI::Option* netmask_ = nullptr;
  CLI::Option* gateway_ = nullptr;
};

}  // namespace quenby
