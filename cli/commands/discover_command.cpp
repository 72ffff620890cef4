#include "cli/commands/discover_command.h"

#include <cstdio>
#include <string>

#include "cli/output/device_output.h"
#include "cli/output/firewall_hint.h"
#include "cli/run/run_network.h"
#include "cli/terminal/run_end.h"
#include "protocol/discovery.h"

namespace quenby {

DiscoverCommand::DiscoverCommand(CLI::App& app, GlobalOptions& globals) {
  command_ =
      app.add_subcommand("discover", "list the devices that answer on every local interface");
  command_->add_option("--type", type_filter_, "device type, 0 for any (3)")
      ->check(CLI::Range(0, 255));
  command_->add_option("--subtype", subtype_filter_, "device subtype, 0 for any (3)")
      ->check(CLI::Range(0, 255));
  command_->add_flag("--fast", fast_,
                     "every interface at once, each request sent six times, ending once the "
                     "answers stop (about 0.25 s on a wired LAN, at most 1.04 s)");
  command_->add_flag("--all", all_,
                     "as --fast, listing every device that answers, not only those in the first "
                     "32 datagrams of an interface");
  AddGlobalOptions(*command_, globals);
}

int DiscoverCommand::Run(const GlobalOptions& globals) {
  NetSession session;
  if (!StartRunNetwork(session, globals.group, globals.iface))
    return Fail(1, "the socket library could not start", globals.json);
  if (!session.choice_error.empty()) {
    StopNetwork(session);
    return Fail(2, "--iface: " + session.choice_error, globals.json);
  }
  if (fast_ && all_) {
    StopNetwork(session);
    return Fail(2,
                "--all already discovers as --fast does, and lists every device: give one of "
                "the two",
                globals.json);
  }
  const std::string unusable = UnusableInterfaces(session);
  const std::string left_out = LeftOutInterfaces(session);
  DeviceTable devices;
  if (fast_ || all_)
    DiscoverDevicesAtOnce(session, devices, type_filter_, subtype_filter_, all_);
  else
    DiscoverDevices(session, devices, type_filter_, subtype_filter_);
  const int unlisted =
      all_ ? 0 : CountUnlistedAnswers(session, devices, type_filter_, subtype_filter_);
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

}  // namespace quenby
