// quenbyctl: the device protocol from the command line.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "cli/device_commands.h"
#include "cli/device_output.h"
#include "cli/first_try_password_command.h"
#include "protocol/discovery.h"

namespace {

struct DiscoverOptions {
  bool json = false;
  int type_filter = 3;
  int subtype_filter = 3;
};

int RunDiscover(const DiscoverOptions& options, const std::string& group) {
  using namespace quenby;
  NetSession session;
  if (!StartNetwork(session, PlatformSockets(), SystemClock(), group)) {
    std::fprintf(stderr, "quenbyctl: the socket library could not start\n");
    return 1;
  }
  DeviceTable devices;
  DiscoverDevices(session, devices, options.type_filter, options.subtype_filter);
  const std::string out =
      options.json ? DevicesAsJson(devices, session) : DevicesAsTable(devices, session);
  std::fputs(out.c_str(), stdout);
  StopNetwork(session);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Finds and manages the storage devices on the local network."};
  app.require_subcommand(1);
  std::string group(quenby::kGroupAddress);
  app.add_option("--group", group, "multicast group of the device protocol")->check(CLI::ValidIPV4);

  DiscoverOptions discover;
  CLI::App* discover_command =
      app.add_subcommand("discover", "list the devices that answer on every local interface");
  discover_command->add_flag("--json", discover.json, "print a JSON array");
  discover_command->add_option("--type", discover.type_filter, "device type, 0 for any")
      ->check(CLI::Range(0, 255));
  discover_command->add_option("--subtype", discover.subtype_filter, "device subtype, 0 for any")
      ->check(CLI::Range(0, 255));

  bool clear_first_try = false;
  CLI::App* first_try_command = app.add_subcommand(
      "first-try-password",
      "set the password the window tries first for a device's administrator (Windows only; "
      "from QUENBY_PASSWORD or standard input)");
  first_try_command->add_flag("--clear", clear_first_try, "back to the empty password");

  quenby::DeviceCommands device_commands(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help
    std::fprintf(stderr, "quenbyctl: %s\n", error.what());
    return 2;
  }
  if (discover_command->parsed()) return RunDiscover(discover, group);
  if (first_try_command->parsed()) return quenby::RunFirstTryPassword(clear_first_try);
  if (device_commands.Parsed()) return device_commands.Run(group);
  return 2;
}
