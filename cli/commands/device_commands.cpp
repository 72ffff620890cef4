#include "cli/commands/device_commands.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/options/address_options.h"
#include "cli/output/device_output.h"
#include "cli/output/move_outcome.h"
#include "cli/output/no_answer.h"
#include "cli/run/administrator_login.h"
#include "cli/run/device_name.h"
#include "cli/run/device_search.h"
#include "cli/run/move_confirmation.h"
#include "cli/run/resend_policy.h"
#include "cli/run/run_network.h"
#include "cli/terminal/run_end.h"
#include "cli/terminal/secret_input.h"
#include "protocol/discovery.h"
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
    {"set-static",
     "give the device a static address, after logging in as admin (password as for login); the "
     "netmask and gateway not named stay the device's",
     C::StaticAddress, SetStaticAddress, "SetStaticAddress", nullptr, nullptr},
    {"set-dhcp", "switch the device to DHCP, after logging in as admin (password as for login)",
     C::Dhcp, SetDhcp, "SetDhcp", nullptr, nullptr},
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

void SetField(BoundedText& field, const std::string& text, const std::string& what) {
  if (!field.Set(text))
    throw UsageError{what + " holds at most " + std::to_string(field.max_length()) +
                     " characters and no zero byte"};
}

std::string Address(const CheckedAddress& checked) {
  if (!checked.error.empty()) throw UsageError{checked.error};
  return checked.text;
}

bool ChangesAddress(const Command& command) {
  return command.kind == C::StaticAddress || command.kind == C::Dhcp;
}

// Checks the command line and fills the context from it; nothing is sent yet. The netmask and
// gateway of set-static are only checked here: those left out come from discovery.
void Prepare(const Command& command, const DeviceCommands::Options& options, bool netmask_given,
             bool gateway_given, RequestContext& context) {
  switch (command.kind) {
    case C::Login:
      SetField(context.user, options.user, "the user name");
      break;
    case C::StaticAddress:
      SetField(context.ip, Address(CheckIpOption(options.ip)), "--ip");
      if (netmask_given)
        SetField(context.netmask, Address(CheckNetmaskOption(options.netmask)), "--netmask");
      if (gateway_given)
        SetField(context.gateway, Address(CheckGatewayOption(options.gateway)), "--gateway");
      break;
    case C::Set:
      // A device with no workgroup drops out of the network's browsing.
      if (command.field == &R::workgroup && options.value.empty())
        throw UsageError{"the workgroup is empty; name one"};
      SetField(context.*command.field, options.value, command.field_name);
      break;
    default:
      break;
  }
}

// What a dry run of an address change would send.
std::string DryRun(const Command& command, const RequestContext& context, bool json) {
  const std::string device = context.selected_ip.str();
  if (json) {
    nlohmann::json out = {{"device", device}, {"dry_run", true}, {"operation", command.operation}};
    if (command.kind == C::StaticAddress) {
      out["ip"] = context.ip.str();
      out["netmask"] = context.netmask.str();
      out["gateway"] = context.gateway.str();
    }
    return JsonLine(out);
  }
  std::string text =
      "would log in as admin and send " + std::string(command.operation) + " to " + device;
  if (command.kind == C::StaticAddress)
    text += ": ip " + context.ip.str() + ", netmask " + ShownText(context.netmask.str()) +
            ", gateway " + (context.gateway.empty() ? "none" : ShownText(context.gateway.str()));
  return text + " (dry run: nothing sent)\n";
}

struct Outcome {
  int status = 0;
  std::string out;                      // on success
  std::string warnings;                 // on success, for standard error
  std::string error;                    // on failure
  std::optional<Operation> unanswered;  // the failure is the device's silence
};

// The result of the operation that ran; `answer` is its trace line, when it wrote one (for
// Login its result byte, when the device answered);
// `answer_lost` when a move was seen by discovery rather than answered.
Outcome Report(const Command& command, const ProtocolState& state, std::int32_t result, bool json,
               const std::string& device, const std::optional<std::string>& answer,
               bool answer_lost) {
  const RequestContext& context = state.context;
  Outcome outcome;
  if (result == 0) {
    outcome.status = 1;
    if (command.kind == C::Login) {
      outcome.error = answer ? device + " refused the login of " + Quoted(context.user.str()) +
                                   ": wrong user name or password"
                             : device + " did not answer the login";
      if (!answer) {
        outcome.unanswered = Operation::Login;
        outcome.status = kNoAnswerStatus;
      }
    } else if (command.kind == C::Query && answer) {
      // The answer came but its field cannot hold it.
      const std::size_t length = answer->size() - answer->find('=') - 2;
      outcome.error = device + ": the " + command.operation + " answer of " +
                      std::to_string(length) + " characters does not fit the " +
                      std::to_string((context.*command.field).max_length()) + " of the field";
    } else {
      outcome.error = device + " did not answer " + command.operation;
      outcome.unanswered = OperationNamed(command.operation);
      if (outcome.unanswered) outcome.status = kNoAnswerStatus;
    }
    return outcome;
  }
  switch (command.kind) {
    case C::Login: {
      // The device's byte as it came: 255, not the -1 that Login hands back.
      const int byte = static_cast<std::uint8_t>(result);
      outcome.out = json ? JsonLine({{"device", device}, {"result", byte}, {"accepted", true}})
                         : "login accepted (result " + std::to_string(byte) + ")\n";
      break;
    }
    case C::Volumes: {
      nlohmann::json names = nlohmann::json::array();
      for (const VolumeEntry& volume : state.volumes.entries()) {
        names.push_back(volume.name);
        outcome.out += ShownText(volume.name) + "\n";
      }
      if (json) outcome.out = JsonLine({{"device", device}, {"volumes", names}});
      for (const std::string& name : state.volumes.left_out())
        outcome.warnings += "quenbyctl: " + device + ": left out a volume name of " +
                            std::to_string(name.size()) + " characters, longer than the " +
                            std::to_string(kVolumeNameMax) + " an entry holds: " + ShownText(name) +
                            "\n";
      break;
    }
    case C::Query:
      // The text form is the query's own trace line.
      outcome.out =
          json
              ? JsonLine({{"device", device}, {command.field_name, (context.*command.field).str()}})
              : ShownText(answer.value_or("").substr(0, answer.value_or("\n").size() - 1)) + "\n";
      break;
    case C::StaticAddress:
    case C::Dhcp: {
      nlohmann::json out = {{"device", context.selected_ip.str()}, {"previous", device}};
      if (answer_lost) {
        out["answer_lost"] = true;
        outcome.warnings = "quenbyctl: " + device + ": the answer to " + command.operation +
                           " was lost; the device was seen at " + context.selected_ip.str() + "\n";
      }
      outcome.out = json ? JsonLine(out) : device + " now at " + context.selected_ip.str() + "\n";
      break;
    }
    default:
      outcome.out =
          json
              ? JsonLine({{"device", device}, {command.field_name, (context.*command.field).str()}})
              : std::string(command.operation) + " acknowledged by " + device + "\n";
      break;
  }
  return outcome;
}

// Where the device may be once a change was sent and its answer is not in; `address` for JSON
// (none for DHCP, whose address the device's DHCP server gives).
struct AfterSending {
  std::string where;
  std::optional<std::string> address;
};

AfterSending WhereAfterSending(const Command& command, const RequestContext& context,
                               const std::string& device) {
  if (command.kind == C::StaticAddress)
    return {"the device may now be at " + context.ip.str() + " (or still at " + device +
                "): run discover",
            context.ip.str()};
  if (command.kind == C::Dhcp)
    return {"the device may now be at an address from its DHCP server (or still at " + device +
                "): run discover",
            std::nullopt};
  return {"the device may have taken it; it is at " + device, device};
}

// Said on standard error as a move is sent: what goes out and how long the run may wait.
std::string MoveNote(const Command& command, const RequestContext& context,
                     const std::string& device) {
  const Operation operation =
      command.kind == C::StaticAddress ? Operation::SetStaticAddress : Operation::SetDhcp;
  std::string note = "quenbyctl: sending " + std::string(command.operation) + " to " + device;
  if (command.kind == C::StaticAddress)
    note += " (" + context.ip.str() + ", netmask " + ShownText(context.netmask.str()) +
            ", gateway " + (context.gateway.empty() ? "none" : ShownText(context.gateway.str())) +
            ")";
  const std::string from = command.kind == C::StaticAddress
                               ? context.ip.str()
                               : std::string("the address its DHCP server gives it");
  const auto search_ms = (kConfirmationSearches * kAtOnceBudget).count();
  return note + "; waiting at most " + LongestWait(operation) + " for its answer from " + from +
         ", then up to " + std::to_string(search_ms / 1000) + "." +
         std::to_string(search_ms % 1000 / 100) + " s looking for the device by its id\n";
}

// From the send on, a cut run says that the change was sent and where the device may be.
void ReportCutsAfterSending(const Command& command, const RequestContext& context,
                            const std::string& device, bool json) {
  const AfterSending after = WhereAfterSending(command, context, device);
  const std::string sent = std::string(command.operation) + " was sent to " + device;
  TheRunGate().ReportCutWith(
      [after, sent, device, json, operation = std::string(command.operation)](
          RunCut cut, const std::string& message) {
        std::fprintf(stderr, "quenbyctl: %s\nquenbyctl: %s; %s\n", message.c_str(), sent.c_str(),
                     after.where.c_str());
        if (json) {
          nlohmann::json out = {
              {"error", message},
              {"device", device},
              {"sent", true},
              {"operation", operation},
              {"address", after.address ? nlohmann::json(*after.address) : nlohmann::json()}};
          if (cut == RunCut::CtrlC) out["interrupted"] = true;
          std::fputs(JsonLine(out).c_str(), stdout);
        }
        return CutStatus(cut);
      });
}

std::string PasswordTooLong(const RequestContext& context) {
  return "the password holds at most " + std::to_string(context.password.max_length()) +
         " characters and no zero byte";
}

}  // namespace

DeviceCommands::DeviceCommands(CLI::App& app, GlobalOptions& globals) {
  for (const Command& command : kCommands) {
    CLI::App* sub = app.add_subcommand(command.name, command.help);
    AddDeviceOptions(*sub, options_.device, options_.type_filter, options_.subtype_filter);
    AddTriesOption(*sub, options_.tries);
    AddGlobalOptions(*sub, globals);
    switch (command.kind) {
      case C::Login:
        sub->add_option("--user", options_.user, "user name")->capture_default_str();
        break;
      case C::StaticAddress:
        sub->add_option("--ip", options_.ip, "the new address")->required();
        netmask_ = sub->add_option("--netmask", options_.netmask,
                                   "the new netmask (left out: the device's own)");
        gateway_ = sub->add_option("--gateway", options_.gateway,
                                   "the new gateway, or none (left out: the device's own)");
        sub->add_flag("--dry-run", options_.dry_run, "print what would be sent; send no Set");
        sub->add_flag("--force", options_.force,
                      "send it even when another device answers for the new address");
        break;
      case C::Dhcp:
        sub->add_flag("--dry-run", options_.dry_run, "print what would be sent; send no Set");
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
  return ParsedRow(commands_) != nullptr;
}

int DeviceCommands::Run(const GlobalOptions& globals) {
  const Command* command = ParsedRow(commands_);
  if (command == nullptr) return 2;
  const bool json = globals.json;

  ProtocolState state;
  state.resend = ResendsForTries(options_.tries);
  std::string device;
  try {
    device = Address(CheckDeviceOrName(options_.device));
    Prepare(*command, options_, netmask_->count() > 0, gateway_->count() > 0, state.context);
  } catch (const UsageError& error) {
    return Fail(2, error.message, json, options_.device);
  }

  if (!StartRunNetwork(state.session, globals.group, globals.iface))
    return Fail(1, "the socket library could not start", json, device);
  NetworkStop stop{state.session};
  if (const std::string left_out = LeftOutInterfaces(state.session); !left_out.empty())
    std::fprintf(stderr, "quenbyctl: %s\n", left_out.c_str());
  if (command->kind == C::StaticAddress) {
    // The netmask left out is the device's, known once it has answered.
    const std::string refused = RefusedNewAddress(
        state.context.ip.view(), netmask_->count() > 0 ? state.context.netmask.view() : "",
        state.session.listed);
    if (!refused.empty()) return Fail(2, refused, json, device);
  }
  const bool check_new_ip = command->kind == C::StaticAddress && !options_.force;
  const bool to_change = ChangesAddress(*command) || command->kind == C::Set;
  const DeviceChoice choice =
      FindCommandDevice(state, options_.type_filter, options_.subtype_filter, device,
                        check_new_ip ? state.context.ip.str() : "", to_change);
  if (choice.status != 0) return Fail(choice.status, choice.error, json, device);
  device = choice.ip;
  RequestContext& context = state.context;
  context.selected_ip.Set(device);
  if (command->kind == C::StaticAddress) {
    // What the user did not name stays as the device has it.
    const DeviceRecord* found = state.devices.FindByIp(device);
    if (found == nullptr)
      return Fail(1, device + ": its discovery answer was not kept", json, device);
    const DeviceRecord& record = *found;
    if (netmask_->count() == 0) {
      if (!context.netmask.Set(record.netmask))
        return Fail(1, device + " gave a netmask that does not fit its field", json, device);
      const std::string refused =
          RefusedNewAddress(context.ip.view(), context.netmask.view(), state.session.listed);
      if (!refused.empty()) return Fail(2, refused + ", the device's own", json, device);
    }
    if (gateway_->count() == 0) {
      if (!context.gateway.Set(record.gateway))
        return Fail(1, device + " gave a gateway that does not fit its field", json, device);
      const std::string outside =
          KeptGatewayOutside(context.ip.view(), context.netmask.view(), context.gateway.view());
      if (!outside.empty()) return Fail(2, outside, json, device);
    }
  }
  if (ChangesAddress(*command)) {
    if (options_.dry_run) {
      const std::string out = DryRun(*command, context, json);
      EndRun([&] { std::fputs(out.c_str(), stdout); });
      return 0;
    }
    switch (LogInAsAdministrator(state)) {
      case AdministratorLogin::Accepted:
        break;
      case AdministratorLogin::PasswordTooLong:
        return Fail(2, PasswordTooLong(context), json, device);
      case AdministratorLogin::NoPassword:
        return Fail(2, NoPasswordGiven("QUENBY_PASSWORD"), json, device);
      case AdministratorLogin::Refused:
        return Fail(1, "the device refused the administrator password; nothing was changed", json,
                    device);
      case AdministratorLogin::Silent:
        return FailNoAnswer(
            "the device did not answer the administrator login; nothing was changed",
            Operation::Login, json, device);
    }
  }

  // Asked only now, for a device that has answered.
  if (command->kind == C::Login) {
    const std::optional<std::string> password = PasswordFor(options_.user, device);
    if (!password) return Fail(2, NoPasswordGiven("QUENBY_PASSWORD"), json, device);
    if (!context.password.Set(*password)) return Fail(2, PasswordTooLong(context), json, device);
  }

  std::optional<std::string> answer;
  state.trace = [&](std::string_view line) { answer = std::string(line); };
  const DeviceRecord* record = state.devices.FindByIp(device);
  if (record == nullptr)
    return Fail(1, device + ": its discovery answer was not kept", json, device);
  const DeviceKey key = record->key;
  if (ChangesAddress(*command)) std::fputs(MoveNote(*command, context, device).c_str(), stderr);
  if (ChangesAddress(*command) || command->kind == C::Set)
    ReportCutsAfterSending(*command, context, device, json);
  std::int32_t result = 0;
  if (command->kind == C::Login) {
    // A refusal is an answer and silence is none: the report tells them apart.
    const std::optional<std::int32_t> byte = LoginAnswer(state);
    if (byte) answer = std::to_string(*byte);
    result = byte.value_or(0);
  } else {
    result = command->run(state);
  }
  bool answer_lost = false;
  if (result == 0 && ChangesAddress(*command)) {
    // The device may have moved and its answer been lost: it counts as moved only when seen.
    const auto seen = DiscoverDeviceById(state.session, state.devices, options_.type_filter,
                                         options_.subtype_filter, key.device_id);
    const AskedMove asked =
        command->kind == C::StaticAddress
            ? AskedMove{context.ip.view(), context.netmask.view(), context.gateway.view()}
            : AskedMove{};
    if (!seen) {
      // Sent and unanswered, and not seen since: silence, with where the device may be.
      const Operation operation =
          command->kind == C::StaticAddress ? Operation::SetStaticAddress : Operation::SetDhcp;
      const std::string message = UnconfirmedMove(seen, device, asked.ip, command->operation);
      const AfterSending after = WhereAfterSending(*command, context, device);
      EndRun([&] {
        std::fprintf(stderr, "quenbyctl: %s\n", message.c_str());
        if (!json) return;
        nlohmann::json out = NoAnswerJson(message, device, operation);
        out["sent"] = true;
        out["address"] = after.address ? nlohmann::json(*after.address) : nlohmann::json();
        std::fputs(JsonLine(out).c_str(), stdout);
      });
      return kNoAnswerStatus;
    }
    if (!ShowsMove(*seen, asked))
      return Fail(1, UnconfirmedMove(seen, device, asked.ip, command->operation), json, device);
    context.selected_ip.Set(seen->ip);
    result = 1;
    answer_lost = true;
  }
  const Outcome outcome = Report(*command, state, result, json, device, answer, answer_lost);
  if (outcome.unanswered) return FailNoAnswer(outcome.error, *outcome.unanswered, json, device);
  if (outcome.status != 0) return Fail(outcome.status, outcome.error, json, device);
  EndRun([&] {
    std::fputs(outcome.warnings.c_str(), stderr);
    std::fputs(outcome.out.c_str(), stdout);
  });
  return 0;
}

}  // namespace quenby
