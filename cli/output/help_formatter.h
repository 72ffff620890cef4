// How a program's --help-all lays out each subcommand, for quenbyctl and lanbed alike.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>

namespace quenby {

// "NAME:" at the margin, its description, then its options and positionals, without a label of
// their own, so that help2man makes the manual page's subsections from it (a label "Options:"
// or "Positionals:" would run into the description there). Set on the program before its
// subcommands are added, which take it over.
std::shared_ptr<CLI::Formatter> HelpFormatter();

}  // namespace quenby
