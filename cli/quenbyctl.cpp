// quenbyctl: the device protocol from the command line.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/commands/add_on_commands.h"
#include "cli/commands/device_commands.h"
#include "cli/commands/discover_command.h"
#include "cli/commands/first_try_password_command.h"
#include "cli/commands/volume_commands.h"
#include "cli/commands/web_command.h"
#include "cli/options/global_options.h"
#include "cli/output/help_formatter.h"
#include "cli/run/deadline.h"
#include "cli/terminal/interrupt.h"
#include "cli/terminal/run_end.h"
#include "cli/terminal/secret_input.h"
#include "shares/share_writer.h"

namespace {

using namespace quenby;

// As the window's version resource.
constexpr const char* kVersion = "4.5.0.0";

std::string TimeoutText(double seconds) {
  std::ostringstream text;
  text << "no result within the timeout of " << seconds << " s";
  return text.str();
}

// What no command or option took: the first word of it, with the command it was given to.
std::string NotTaken(const CLI::App& app) {
  const auto first = [](const CLI::App& where) -> std::string {
    const std::vector<std::string> extras = where.remaining();
    if (extras.empty()) return {};
    const std::string& word = extras.front();
    const std::string name = where.get_parent() == nullptr ? "quenbyctl" : where.get_name();
    if (word.rfind("-", 0) == 0)
      return word + " is not an option of " + name + " (see quenbyctl " +
             (name == "quenbyctl" ? "" : name + " ") + "--help)";
    if (where.get_parent() == nullptr)
      return "'" + word + "' is not a command (see quenbyctl --help)";
    return name + " takes no argument '" + word + "' (see quenbyctl " + name + " --help)";
  };
  for (const CLI::App* sub : app.get_subcommands())
    if (std::string said = first(*sub); !said.empty()) return said;
  return first(app);
}

// The --device the command line names ("--device IP" or "--device=IP"), for the JSON of an
// error that ends the run early.
std::string DeviceArgument(int argc, char** argv) {
  constexpr std::string_view kOption = "--device";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == kOption && i + 1 < argc) return argv[i + 1];
    if (argument.starts_with(kOption) && argument.size() > kOption.size() &&
        argument[kOption.size()] == '=')
      return std::string(argument.substr(kOption.size() + 1));
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Finds and manages the storage devices on the local network.", "quenbyctl"};
  // Said by NotTaken, in the command line's order and naming the command.
  app.allow_extras();
  app.formatter(HelpFormatter());
  app.set_version_flag("--version", std::string("quenbyctl ") + kVersion,
                       "print the version and end");
  app.set_help_all_flag("--help-all", "print the help of every subcommand and end");
  app.require_subcommand(0, 1);
  app.footer(
      "Exit status: 0 done; 1 the device refused, its answer was too long for its field, or the "
      "timeout passed; 2 a usage error, a value given that is too long for the device's field, "
      "devices of different ids at the address or a move onto another device's address; 3 no "
      "device of that address or name answered discovery; 4 the device did not answer (what was "
      "asked is said); 5 this PC lacks what a volume command needs: a D-Bus session, GVfs "
      "(gvfs-backends, gvfs-fuse), SMB 1 allowed in ~/.smb/smb.conf, or on Windows a network "
      "provider, or a policy or remembered connection refused it; or what an install needs: the "
      "SMB client library (libsmbclient); 130 Ctrl-C ended the run (with --json its object says "
      "\"interrupted\": true). An install ends with 1 when a pre-check ended it or a file "
      "failed (or Ctrl-C came while it wrote) and \"stop\" was sent.\nPasswords come from "
      "QUENBY_PASSWORD (QUENBY_SMB_PASSWORD for --smb-user) or one line of standard input, "
      "never from the command line.");
  GlobalOptions globals;
  AddGlobalOptions(app, globals);

  DiscoverCommand discover(app, globals);
  FirstTryPasswordCommand first_try_password(app, globals);
  DeviceCommands device_commands(app, globals);
  AddOnCommands add_on_commands(app, globals);
  WebCommand web_command(app, globals);
  VolumeCommands volume_commands(app, globals);

  const bool json_asked = std::find_if(argv + 1, argv + argc, [](const char* a) {
                            return std::string(a) == "--json";
                          }) != argv + argc;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    return Fail(2, error.what(), json_asked, DeviceArgument(argc, argv));
  }
  if (const std::string not_taken = NotTaken(app); !not_taken.empty())
    return Fail(2, not_taken, json_asked, DeviceArgument(argc, argv));
  if (app.get_subcommands().empty()) {
    std::fprintf(stderr, "quenbyctl: a subcommand is required\n%s", app.help().c_str());
    return 2;
  }

  // A cut run ends here, with what the command knew; by value, as Ctrl-C may come at any time.
  const auto cut = [json = globals.json, device = DeviceArgument(argc, argv)](
                       RunCut how, const std::string& message) {
    if (const auto status = TheRunGate().EndCut(how, message, json, device, RestoreTerminal))
      std::_Exit(*status);
  };
  EndRunOnCtrlC([cut] { cut(RunCut::CtrlC, kInterruptedReason); });
  Deadline deadline(globals.timeout, [cut, timeout = globals.timeout] {
    cut(RunCut::Timeout, TimeoutText(timeout));
  });
  CommandGroup* const commands[] = {&discover,        &first_try_password, &device_commands,
                                    &add_on_commands, &web_command,        &volume_commands};
  for (CommandGroup* command : commands)
    if (command->Parsed()) return command->Run(globals);
  return 2;
}
