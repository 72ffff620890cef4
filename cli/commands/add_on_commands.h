// quenbyctl's installs of the two add-ons onto one device: install-language and
// install-bittorrent, each the window's flow from its pre-check to the restart wait.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/global_options.h"

namespace quenby {

class AddOnCommands {
 public:
  AddOnCommands(CLI::App& app, GlobalOptions& globals);

  bool Parsed() const;
  // 0 installed; 1 a pre-check ended the flow, a file failed (or Ctrl-C) and "stop" was sent,
  // or the device did not answer; 2 a usage error or devices of different ids at the address;
  // 3 no device at that address answered discovery.
  int Run(const GlobalOptions& globals);

  struct Options {
    std::string device;
    std::string language;
    std::optional<std::string> smb_user;
    int wait_seconds = 0;  // the window's restart wait unless --wait
    bool no_wait = false;
    int type_filter = 3;
    int subtype_filter = 3;
    int tries = 0;  // 0: as each operation's re-sending says
  };

 private:
  CLI::App* language_ = nullptr;
  CLI::App* bittorrent_ = nullptr;
  Options options_;
};

}  // namespace quenby
