#include "cli/commands/web_command.h"

#include <cstdio>

#include "cli/address_options.h"
#include "cli/device_name.h"
#include "cli/device_search.h"
#include "cli/route_check.h"
#include "cli/run_end.h"
#include "cli/run_network.h"
#include "cli/web_page_check.h"
#include "host/web_launcher.h"
#include "host/web_page_access.h"
#include "protocol/operations.h"

namespace quenby {

WebCommand::WebCommand(CLI::App& app, GlobalOptions& globals) {
  command_ = app.add_subcommand(
      "web",
      "print the device's web page address once it answers on port 80 as the window's "
      "Configuration button checks it (status 1 and why when not)");
  AddDeviceOptions(*command_, device_, type_filter_, subtype_filter_);
  command_->add_flag("--open", open_,
                     "open the page too: with xdg-open on Linux, in the default browser as the "
                     "window does on Windows");
  AddGlobalOptions(*command_, globals);
}

int WebCommand::Run(const GlobalOptions& globals) {
  const bool json = globals.json;
  const CheckedAddress checked = CheckDeviceOrName(device_);
  if (!checked.error.empty()) return Fail(2, checked.error, json, device_);
  std::string device = checked.text;

  std::string local_ip;  // of the interface the device answered on
  {
    ProtocolState state;
    if (!StartRunNetwork(state.session, globals.group, globals.iface))
      return Fail(1, "the socket library could not start", json, device);
    if (const std::string left_out = LeftOutInterfaces(state.session); !left_out.empty())
      std::fprintf(stderr, "quenbyctl: %s\n", left_out.c_str());
    const DeviceChoice choice = FindCommandDevice(state, type_filter_, subtype_filter_, device, "");
    StopNetwork(state.session);
    if (choice.status != 0) return Fail(choice.status, choice.error, json, device);
    device = choice.ip;
    local_ip = state.session.local_ip[static_cast<std::size_t>(choice.iface)];
  }
  // A check that follows the route could answer for a twin on another LAN.
  if (!HttpCheckFollowsInterface(local_ip)) {
    if (const std::string problem = RouteProblem(device, local_ip); !problem.empty())
      return Fail(2, problem, json, device);
  }

  const auto answers = [&local_ip](const std::string& ip) { return AnswersHttp(ip, local_ip); };
  if (const HttpReach reach = DeviceReach(device, answers); reach != HttpReach::kAnswered)
    return Fail(1, WebPageFailure(reach, device, local_ip, RouteProblem(device, local_ip)), json,
                device);
  const std::string url = *CheckUrl(device);  // a checked address always fits
  if (open_) {
    // The page answers: its address is worth having even when no browser opened it.
    if (const std::optional<std::string> error = OpenWebPage(device)) {
      EndRun([&] {
        std::fprintf(stderr, "quenbyctl: %s\n", error->c_str());
        if (json)
          std::fputs(
              JsonLine({{"error", *error}, {"device", device}, {"url", url}, {"opened", false}})
                  .c_str(),
              stdout);
      });
      return 1;
    }
  }
  const std::string out =
      json ? JsonLine({{"device", device}, {"url", url}, {"opened", open_}}) : url + "\n";
  EndRun([&] { std::fputs(out.c_str(), stdout); });
  return 0;
}

}  // namespace quenby
