// `quenbyctl first-try-password [--clear]`: sets the password the Windows program tries first
// for a device's administrator (read like a login's password: from QUENBY_PASSWORD or one line
// of standard input, never from the command line), or clears it.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/commands/command_group.h"
#include "cli/options/global_options.h"

namespace quenby {

// Whether this build has the setting: only the Windows program keeps one.
#ifdef _WIN32
inline constexpr bool kFirstTryPasswordHere = true;
#else
inline constexpr bool kFirstTryPasswordHere = false;
#endif

// Exit status: 0 done, 1 the setting could not be written, 2 no such setting here or a password
// too long for it. Prints through the run's end, as every command does.
int RunFirstTryPassword(bool clear, bool json);

class FirstTryPasswordCommand : public CommandGroup {
 public:
  // Adds the subcommand, listed only where the setting is; elsewhere it says where to run it.
  FirstTryPasswordCommand(CLI::App& app, GlobalOptions& globals);

  bool Parsed() const override { return command_->parsed(); }
  int Run(const GlobalOptions& globals) override {
    return RunFirstTryPassword(clear_, globals.json);
  }

 private:
  CLI::App* command_ = nullptr;
  bool clear_ = false;
};

}  // namespace quenby
