// quenbyctl's commands on a device's volumes: mount, unmount and mounts on Linux (GVfs), map,
// unmap and drives on Windows (drive letters, as the window's Drive Mapping group).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands/command_group.h"
#include "cli/options/global_options.h"

namespace quenby {

class VolumeCommands : public CommandGroup {
 public:
  // Adds one subcommand per row; those of the other system are hidden, and say where they run.
  VolumeCommands(CLI::App& app, GlobalOptions& globals);

  bool Parsed() const override;
  // 0 done; 1 the device refused (a login, a share), or a volume failed; 2 a usage error, or a
  // letter in use without --replace; 3 no device of that address or name answered discovery;
  // 4 the device did not answer; 5 this PC lacks what it needs (a D-Bus session, GVfs, its SMB
  // backend or FUSE, SMB 1 allowed; on Windows a network provider, or a policy refused it).
  int Run(const GlobalOptions& globals) override;

  struct Command;  // one row of the table of subcommands
  struct Options {
    std::string device;
    std::vector<std::string> volumes;
    std::optional<std::string> smb_user;
    std::string letter;
    bool replace = false;
    bool by_address = false;
    bool force = false;
    int type_filter = 3;
    int subtype_filter = 3;
    int tries = 0;
  };

 private:
  SubcommandRows<Command> commands_;
  Options options_;
};

}  // namespace quenby
