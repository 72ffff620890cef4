// quenbyctl web: the device's web page address, once the device has answered an HTTP connection
// attempt as the window's Configuration button asks it to; with --open, the page in a browser.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/global_options.h"

namespace quenby {

class WebCommand {
 public:
  // Adds the subcommand to `app`, with the global options.
  WebCommand(CLI::App& app, GlobalOptions& globals);

  bool Parsed() const { return command_->parsed(); }
  // 0 done; 1 the device did not answer HTTP (said how) or the page could not be opened; 2 a
  // usage error or a route that leaves by another interface; 3 no device at the address
  // answered discovery.
  int Run(const GlobalOptions& globals);

 private:
  CLI::App* command_ = nullptr;
  std::string device_;
  int type_filter_ = 3;
  int subtype_filter_ = 3;
  bool open_ = false;
};

}  // namespace quenby
