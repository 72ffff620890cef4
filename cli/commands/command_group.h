// One command of quenbyctl, or a group of commands alike: it adds its subcommands to the
// program's at start, and runs the one the command line named.
#pragma once

#include <CLI/CLI.hpp>
#include <utility>
#include <vector>

#include "cli/options/global_options.h"

namespace quenby {

class CommandGroup {
 public:
  virtual ~CommandGroup() = default;
  // True when the command line named one of its subcommands.
  virtual bool Parsed() const = 0;
  // Runs it; the exit status, as the program's help lists them.
  virtual int Run(const GlobalOptions& globals) = 0;
};

// A group's table of subcommands, each made from its row: the row of the one the command line
// named, or null.
template <typename Row>
using SubcommandRows = std::vector<std::pair<const Row*, CLI::App*>>;
template <typename Row>
const Row* ParsedRow(const SubcommandRows<Row>& rows) {
  for (const auto& [row, sub] : rows)
    if (sub->parsed()) return row;
  return nullptr;
}

}  // namespace quenby
