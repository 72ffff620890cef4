// The options every quenbyctl command takes, before or after its subcommand.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/output/help_formatter.h"
#include "protocol/message.h"

namespace quenby {

struct GlobalOptions {
  std::string group{kGroupAddress};
  bool json = false;
  double timeout = 0;  // seconds; 0: no bound
  std::string iface;   // the one interface to use (index, name or address); empty: all
};

// Adds --group, --iface, --json and --timeout to `app` (the program, or one of its subcommands).
void AddGlobalOptions(CLI::App& app, GlobalOptions& options);

// Adds --tries to a command that sends device operations; 0 stays when it is not given.
void AddTriesOption(CLI::App& command, int& tries);

// Adds the options of a command on one device: --device (required), --type and --subtype.
void AddDeviceOptions(CLI::App& command, std::string& device, int& type_filter,
                      int& subtype_filter);

}  // namespace quenby
