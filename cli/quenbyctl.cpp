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
#include "cli/commands/first_try_password_command.h"
#include "cli/commands/volume_commands.h"
#include "cli/commands/web_command.h"
#include "cli/deadline.h"
#include "cli/device_output.h"
#include "cli/firewall_hint.h"
#include "cli/global_options.h"
#include "cli/run_end.h"
#include "cli/run_network.h"
#include "cli/terminal/interrupt.h"
#include "cli/terminal/secret_input.h"
#include "protocol/discovery.h"
#include "shares/share_writer.h"

namespace {

using namespace quenby;

// As the window's version resource.
constexpr const char* kVersion = "4.5.0.0";

struct DiscoverOptions {
  int type_filter = 3;
  int subtype_filter = 3;
  bool fast = false;
  bool all = false;
};

int RunDiscover(const DiscoverOptions& options, const GlobalOptions& globals) {
  NetSession session;
  if (!StartRunNetwork(session, globals.group, globals.iface))
    return Fail(1, "the socket library could not start", globals.json);
  if (!session.choice_error.empty()) {
    StopNetwork(session);
    return Fail(2, "--iface: " + session.choice_error, globals.json);
  }
  if (options.fast && options.all) {
    StopNetwork(session);
    return Fail(2,
                "--all already discovers as --fast does, and lists every device: give one of "
                "the two",
                globals.json);
  }
  const std::string unusable = UnusableInterfaces(session);
  const std::string left_out = LeftOutInterfaces(session);
  DeviceTable devices;
  if (options.fast || options.all)
    DiscoverDevicesAtOnce(session, devices, options.type_filter, options.subtype_filter,
                          options.all);
  else
    DiscoverDevices(session, devices, options.type_filter, options.subtype_filter);
  const int unlisted = options.all ? 0
                                   : CountUnlistedAnswers(session, devices, options.type_filter,
                                                          options.subtype_filter);
  const std::string notes = ListingNotes(devices, session, unlisted);
  const std::string out =
      globals.json ? DevicesAsJson(devices, session) : DevicesAsTable(devices, session);
  EndRun([&] {
    if (!unusable.empty()) std::fprintf(stderr, "quenbyctl: %s\n", unusable.c_str());
    if (!left_out.empty()) std::fprintf(stderr, "quenbyctl: %s\n", left_out.c_str());
    std::fputs(notes.c_str(), stderr);
    if (devices.count() == 0 && unlisted == 0 && unusable.empty())
      std::fprintf(stderr, "quenbyctl: no device answered; %s\n", kNoDeviceFirewallHint);
    std::fputs(out.c_str(), stdout);
  });
  StopNetwork(session);
  return 0;
}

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
      "Exit status: 0 done; 1 the device refused, its answer was too "
      "long for its field, or the timeout passed; 2 a usage error, a value given that is too long "
      "for the device's field, devices of different ids at the address or a move onto another "
      "device's address; 3 no device of that address or name answered discovery; 4 the device did "
      "not "
      "answer (what was asked is said); 5 this PC lacks what a volume command needs: a D-Bus "
      "session, GVfs (gvfs-backends, gvfs-fuse), SMB 1 allowed in ~/.smb/smb.conf, or on Windows a "
      "network provider, or a policy or remembered connection refused it; or what an install "
      "needs: the SMB client library (libsmbclient); 130 Ctrl-C ended the run "
      "(with --json its object says "
      "\"interrupted\": true). An install ends with 1 when a pre-check ended it or a file failed "
      "(or Ctrl-C came while it wrote) and \"stop\" was sent.\n"
      "Passwords come from QUENBY_PASSWORD (QUENBY_SMB_PASSWORD for --smb-user) or one line of "
      "standard input, never from the command line.");
  GlobalOptions globals;
  AddGlobalOptions(app, globals);

  DiscoverOptions discover;
  CLI::App* discover_command =
      app.add_subcommand("discover", "list the devices that answer on every local interface");
  discover_command->add_option("--type", discover.type_filter, "device type, 0 for any (3)")
      ->check(CLI::Range(0, 255));
  discover_command
      ->add_option("--subtype", discover.subtype_filter, "device subtype, 0 for any (3)")
      ->check(CLI::Range(0, 255));
  discover_command->add_flag(
      "--fast", discover.fast,
      "every interface at once, each request sent six times, ending once the answers stop "
      "(about 0.25 s on a wired LAN, at most 1.04 s)");
  discover_command->add_flag("--all", discover.all,
                             "as --fast, listing every device that answers, not only those in "
                             "the first 32 datagrams of an interface");
  AddGlobalOptions(*discover_command, globals);

  bool clear_first_try = false;
  CLI::App* first_try_command = app.add_subcommand(
      "first-try-password",
      "set the password the window tries first for a device's administrator (from "
      "QUENBY_PASSWORD or standard input)");
  first_try_command->add_flag("--clear", clear_first_try, "back to the empty password");
  AddGlobalOptions(*first_try_command, globals);
  // A setting of the Windows program: listed only there; elsewhere it still says where to run it.
  if (!kFirstTryPasswordHere) first_try_command->group("");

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
  if (discover_command->parsed()) return RunDiscover(discover, globals);
  if (first_try_command->parsed()) return RunFirstTryPassword(clear_first_try, globals.json);
  if (device_commands.Parsed()) return device_commands.Run(globals);
  if (add_on_commands.Parsed()) return add_on_commands.Run(globals);
  if (web_command.Parsed()) return web_command.Run(globals);
  if (volume_commands.Parsed()) return volume_commands.Run(globals);
  return 2;
}
