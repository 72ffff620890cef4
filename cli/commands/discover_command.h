// quenbyctl discover: the devices that answer on every local interface, as a table or JSON.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/commands/command_group.h"
#include "cli/options/global_options.h"

namespace quenby {

class DiscoverCommand : public CommandGroup {
 public:
  DiscoverCommand(CLI::App& app, GlobalOptions& globals);

  bool Parsed() const override { return command_->parsed(); }
  // 0 done, whatever answered; 1 the socket library could not start; 2 a usage error.
  int Run(const GlobalOptions& globals) override;

 private:
  CLI::App* command_ = nullptr;
  int type_filter_ = 3;
  int subtype_filter_ = 3;
  bool fast_ = false;
  bool all_ = false;
};

}  // namespace quenby
