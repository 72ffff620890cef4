#include "cli/device_commands.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/device_output.h"
#include "cli/secret_input.h"
#include "protocol/discovery.h"
#include "protocol/dotted_quad.h"
#include "protocol/operations.h"

namespace quenby {

enum class CommandKind { Login, Volumes, Query, StaticAddress, Dhcp, Set };

struct DeviceCommands::Command {
  const char* name;
  const char* help;
  CommandKind kind;
  std::int32_t (*run)(ProtocolState&);
  const char* operation;               // for messages
  BoundedText RequestContext::*field;  // the query's result or the value sent
  const char* field_name;              // in JSON and in value errors
};

namespace {

using C = CommandKind;
using R = RequestContext;
using Command = DeviceCommands::Command;

}  // namespace

// One row per subcommand, in the order `--help` lists them.
const DeviceCommands::Command kCommands[] = {
    {"login", "log in (password from QUENBY_PASSWORD or standard input)", C::Login, Login, "Login",
     nullptr, nullptr},
    {"volumes", "list the device's volumes", C::Volumes, QueryVolumes, "QueryVolumes", nullptr,
     nullptr},
    {"workgroup", "query the workgroup", C::Query, QueryWorkgroup, "QueryWorkgroup", &R::workgroup,
     "workgroup"},
    {"codepage", "query the code page", C::Query, QueryCodepage, "QueryCodepage", &R::codepage,
     "codepage"},
    {"ideok", "query the disk status", C::Query, QueryIdeok, "QueryIdeok", &R::ideok, "ideok"},
    {"sharename", "query the share name", C::Query, QuerySharename, "QuerySharename", &R::sharename,
     "sharename"},
    {"bt-firmware", "query the add-on support", C::Query, QueryBtFirmware, "QueryBtFirmware",
     &R::bt_firmware, "bt_firmware"},
    {"domain", "query the domain", C::Query, QueryDomain, "QueryDomain", &R::domain, "domain"},
    {"set-static", "give the device a static address", C::StaticAddress, SetStaticAddress,
     "SetStaticAddress", nullptr, nullptr},
    {"set-dhcp", "switch the device to DHCP", C::Dhcp, SetDhcp, "SetDhcp", nullptr, nullptr},
    {"set-workgroup", "set the workgroup", C::Set, SetWorkgroup, "SetWorkgroup", &R::workgroup,
     "workgroup"},
    {"set-codepage", "set the code page", C::Set, SetCodepage, "SetCodepage", &R::codepage,
     "codepage"},
    {"set-access-mode", "set the access mode", C::Set, SetAccessMode, "SetAccessMode",
     &R::access_mode, "access_mode"},
    {"control", "send a control word", C::Set, SendControl, "SendControl", &R::control, "control"},
    {"notify-addon", "tell the device which add-on was installed", C::Set, NotifyAddOn,
     "NotifyAddOn", &R::addon, "addon"},
    {"set-param5", "set parameter 5", C::Set, SetParam5, "SetParam5", &R::param5, "param5"},
};

namespace {

struct UsageError {
  std::string message;
};

// The canonical "%d.%d.%d.%d" of an address typed in any of the classic forms.
std::string CanonicalAddress(const std::string& text, const char* what) {
  const auto bytes = DottedQuadBytes(text);
  if (!bytes) throw UsageError{std::string(what) + " is not an IPv4 address: " + text};
  return AddressText(*bytes);
}

void SetField(BoundedText& field, const std::string& text, const std::string& what) {
  if (!field.Set(text))
    throw UsageError{what + " holds at most " + std::to_string(field.max_length()) +
                     " characters and no zero byte"};
}

std::string PasswordFor(const std::string& user, const std::string& device) {
  if (const char* from_environment = std::getenv("QUENBY_PASSWORD")) return from_environment;
  return ReadSecretLine("Password for " + user + " on " + device + ": ");
}

void PrintJson(const nlohmann::json& value) {
  std::puts(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

// Fills the context from the command line; nothing is sent yet.
void Prepare(const Command& command, const DeviceCommands::Options& options,
             RequestContext& context) {
  switch (command.kind) {
    case C::Login:
      SetField(context.user, options.user, "the user name");
      SetField(context.password, PasswordFor(options.user, options.device), "the password");
      break;
    case C::StaticAddress: {
      SetField(context.ip, CanonicalAddress(options.ip, "--ip"), "--ip");
      SetField(context.netmask, CanonicalAddress(options.netmask, "--netmask"), "--netmask");
      // No gateway, or 0.0.0.0, goes out as an empty text, as the window sends it.
      std::string gateway;
      if (!options.gateway.empty()) gateway = CanonicalAddress(options.gateway, "--gateway");
      SetField(context.gateway, gateway == "0.0.0.0" ? "" : gateway, "--gateway");
      break;
    }
    case C::Set:
      SetField(context.*command.field, options.value, command.field_name);
      break;
    default:
      break;
  }
}

// Prints the result; false when the device did not answer or refused.
bool Report(const Command& command, ProtocolState& state, std::int32_t result, bool json,
            const std::string& device) {
  const RequestContext& context = state.context;
  if (result == 0) return false;
  switch (command.kind) {
    case C::Login:
      if (json)
        PrintJson({{"device", device}, {"result", result}, {"accepted", true}});
      else
        std::printf("login accepted (result %d)\n", result);
      break;
    case C::Volumes: {
      nlohmann::json names = nlohmann::json::array();
      for (const VolumeEntry& volume : state.volumes.entries()) {
        names.push_back(volume.name);
        if (!json) std::printf("%s\n", Printable(volume.name).c_str());
      }
      if (json) PrintJson({{"device", device}, {"volumes", names}});
      break;
    }
    case C::Query:
      // The text form is the query's own trace line.
      if (json)
        PrintJson({{"device", device}, {command.field_name, (context.*command.field).str()}});
      break;
    case C::StaticAddress:
    case C::Dhcp:
      if (json)
        PrintJson({{"device", context.selected_ip.str()}, {"previous", device}});
      else
        std::printf("%s now at %s\n", device.c_str(), context.selected_ip.str().c_str());
      break;
    default:
      if (json)
        PrintJson({{"device", device}, {command.field_name, (context.*command.field).str()}});
      else
        std::printf("%s acknowledged by %s\n", command.operation, device.c_str());
      break;
  }
  return true;
}

}  // namespace

DeviceCommands::DeviceCommands(CLI::App& app) {
  for (const Command& command : kCommands) {
    CLI::App* sub = app.add_subcommand(command.name, command.help);
    sub->add_option("--device", options_.device, "the device's address")->required();
    sub->add_flag("--json", options_.json, "print a JSON object");
    switch (command.kind) {
      case C::Login:
        sub->add_option("--user", options_.user, "user name")->capture_default_str();
        break;
      case C::StaticAddress:
        sub->add_option("--ip", options_.ip, "the new address")->required();
        sub->add_option("--netmask", options_.netmask, "the new netmask")->required();
        sub->add_option("--gateway", options_.gateway, "the new gateway (none when left out)");
        break;
      case C::Set:
        sub->add_option("value", options_.value,
                        std::string("the ") + command.field_name + " to send")
            ->required();
        break;
      default:
        break;
    }
    commands_.emplace_back(&command, sub);
  }
}

bool DeviceCommands::Parsed() const {
  for (const auto& [command, sub] : commands_)
    if (sub->parsed()) return true;
  return false;
}

int DeviceCommands::Run(const std::string& group) {
  const Command* command = nullptr;
  for (const auto& [row, sub] : commands_)
    if (sub->parsed()) command = row;
  if (command == nullptr) return 2;

  ProtocolState state;
  std::string device;
  try {
    device = CanonicalAddress(options_.device, "--device");
    Prepare(*command, options_, state.context);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "quenbyctl: %s\n", error.message.c_str());
    return 2;
  }
  if (!options_.json)
    state.trace = [](std::string_view line) {
      std::string text(line.substr(0, line.size() - 1));  // without its line feed
      std::printf("%s\n", Printable(text).c_str());
    };

  if (!StartNetwork(state.session, PlatformSockets(), SystemClock(), group)) {
    std::fprintf(stderr, "quenbyctl: the socket library could not start\n");
    return 1;
  }
  DiscoverDevices(state.session, state.devices, 3, 3);
  int status = 0;
  if (!state.devices.ContainsIp(device)) {
    std::fprintf(stderr, "quenbyctl: no device at %s answered discovery\n", device.c_str());
    status = 2;
  } else {
    state.context.selected_ip.Set(device);
    const std::int32_t result = command->run(state);
    if (!Report(*command, state, result, options_.json, device)) {
      if (command->kind == C::Login)
        std::fprintf(stderr, "quenbyctl: %s refused the login or did not answer\n", device.c_str());
      else
        std::fprintf(stderr, "quenbyctl: %s did not answer %s\n", device.c_str(),
                     command->operation);
      status = 1;
    }
  }
  std::fflush(stdout);
  StopNetwork(state.session);
  return status;
}

}  // namespace quenby
