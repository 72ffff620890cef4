#include "cli/commands/first_try_password_command.h"

namespace quenby {

FirstTryPasswordCommand::FirstTryPasswordCommand(CLI::App& app, GlobalOptions& globals) {
  command_ = app.add_subcommand(
      "first-try-password",
      "set the password the window tries first for a device's administrator (from "
      "QUENBY_PASSWORD or standard input)");
  command_->add_flag("--clear", clear_, "back to the empty password");
  AddGlobalOptions(*command_, globals);
  // A setting of the Windows program: listed only there; elsewhere it still says where to run it.
  if (!kFirstTryPasswordHere) command_->group("");
}

}  // namespace quenby
