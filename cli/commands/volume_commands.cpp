#include "cli/commands/volume_commands.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "cli/options/address_options.h"
#include "cli/output/device_output.h"
#include "cli/output/no_answer.h"
#include "cli/run/device_name.h"
#include "cli/run/device_search.h"
#include "cli/run/resend_policy.h"
#include "cli/run/run_network.h"
#include "cli/terminal/run_end.h"
#include "cli/terminal/secret_input.h"
#include "protocol/operations.h"
#include "shares/drive_letter_mapping.h"
#include "shares/volume_mounts.h"
#include "shares/volume_platform.h"

namespace quenby {

enum class VolumeKind { Mount, Unmount, Mounts, Map, Unmap, Drives };

struct VolumeCommands::Command {
  const char* name;
  const char* help;
  VolumeKind kind;
  bool here;              // runs on this system
  const char* elsewhere;  // what to use instead where it does not
};

namespace {

using K = VolumeKind;
using Json = nlohmann::json;
constexpr const char* kForMapping = "on Linux, volumes are mounted: quenbyctl mount";
constexpr const char* kForMounting =
    "on Windows, volumes are mapped to drive letters: quenbyctl map";

}  // namespace

// One row per subcommand, in the order `--help` lists them.
const VolumeCommands::Command kVolumeCommands[] = {
    {"mount",
     "mount the device's volumes (those named, or all it lists) through GVfs and print each "
     "one's local path; a guest unless --smb-user",
     K::Mount, kMountsHere, kForMounting},
    {"unmount", "end the mounts of the device's volumes (those named, or all mounted)", K::Unmount,
     kMountsHere, kForMounting},
    {"mounts", "list the device's volumes and where each is mounted", K::Mounts, kMountsHere,
     kForMounting},
    {"map",
     "map a volume of the device (the first it lists unless named) to a drive letter, as the "
     "window's Connect: a persistent connection, the highest free letter unless --letter",
     K::Map, kMapsHere, kForMapping},
    {"unmap", "remove a drive letter's connection, as the window's Disconnect", K::Unmap, kMapsHere,
     kForMapping},
    {"drives",
     "list the drive letters as the window does, and the letter of each of the device's volumes",
     K::Drives, kMapsHere, kForMapping},
};

namespace {

// The device a volume command acts on, its record and volumes.
struct Found {
  int status = 0;
  std::string error;
  std::string ip;
  std::string name;
  std::vector<std::string> volumes;
  bool silent = false;  // the device did not answer QueryVolumes
};

Found Failed(int status, std::string error) {
  Found found;
  found.status = status;
  found.error = std::move(error);
  return found;
}

// Finds the device (by address or by the name discover lists); asks its volumes when `volumes`.
Found FindDevice(ProtocolState& state, const VolumeCommands::Options& options,
                 const GlobalOptions& globals, bool volumes) {
  Found found;
  const CheckedAddress checked = CheckDeviceOrName(options.device);
  if (!checked.error.empty()) return Failed(2, checked.error);
  if (!StartRunNetwork(state.session, globals.group, globals.iface))
    return Failed(1, "the socket library could not start");
  if (const std::string left_out = LeftOutInterfaces(state.session); !left_out.empty())
    std::fprintf(stderr, "quenbyctl: %s\n", left_out.c_str());
  // A name is looked for by the device search, which refuses an --iface it cannot take.
  const DeviceChoice choice = FindCommandDevice(state, options.type_filter, options.subtype_filter,
                                                checked.text, "", false);
  if (choice.status != 0) return Failed(choice.status, choice.error);
  found.ip = choice.ip;
  state.context.selected_ip.Set(found.ip);
  if (const DeviceRecord* record = state.devices.FindByIp(found.ip)) found.name = record->name;
  if (!volumes) return found;
  if (QueryVolumes(state) == 0) {
    Found silent = Failed(kNoAnswerStatus, found.ip + " did not answer QueryVolumes");
    silent.silent = true;
    return silent;
  }
  for (const VolumeEntry& volume : state.volumes.entries()) found.volumes.push_back(volume.name);
  return found;
}

// The SMB password of `user`, as the installs take it: QUENBY_SMB_PASSWORD or one line of
// standard input; asked only once the device has answered.
std::optional<std::string> SmbPassword(const std::string& user, const std::string& device) {
  if (const char* given = std::getenv("QUENBY_SMB_PASSWORD")) return std::string(given);
  return ReadSecretLine("SMB password for " + user + " on " + device + ": ");
}

std::string ProblemText(const VolumeResult& result, const std::string& device,
                        const std::optional<std::string>& user) {
  return MountProblemText(*result.problem, device, result.volume, user, result.gio);
}

Json ResultJson(const VolumeResult& result, K kind, const std::string& device,
                const std::optional<std::string>& user) {
  Json out = {{"volume", result.volume}, {"uri", result.uri}};
  out["path"] = result.path ? Json(*result.path) : Json();
  if (kind == K::Mount) out["already_mounted"] = result.was_mounted;
  if (kind == K::Unmount) out["was_mounted"] = result.was_mounted;
  if (kind == K::Mounts) out["mounted"] = result.was_mounted;
  if (result.problem) out["error"] = ProblemText(result, device, user);
  return out;
}

std::string ResultText(const VolumeResult& result, K kind) {
  switch (kind) {
    case K::Mount:
      return *result.path + "\n";
    case K::Unmount:
      return ShownText(result.volume) +
             (result.was_mounted ? " unmounted\n" : " was not mounted\n");
    default:
      return ShownText(result.volume) + "  " +
             (result.was_mounted ? result.path.value_or("mounted, with no local path")
                                 : std::string("not mounted")) +
             "\n";
  }
}

// mount, unmount and mounts: each volume in turn; the first failure's status ends the run, after
// the others are done.
int RunMounts(K kind, const VolumeCommands::Options& options, const GlobalOptions& globals,
              ProtocolState& state) {
  const bool json = globals.json;
  if (options.smb_user && options.smb_user->empty())
    return Fail(2, "--smb-user: the user name is empty", json, options.device);
  // This PC's set-up first: no device is asked for what cannot be mounted here.
  GioMounterStart start = StartMounter();
  if (!start.mounter)
    return Fail(
        kPcSetupStatus,
        start.message.empty() ? MountProblemText(*start.problem, "", "", {}, "") : start.message,
        json, options.device);
  VolumeMounter& mounter = *start.mounter;

  // An unmount needs no answer from the device: one gone while mounted is ended all the same.
  Found found;
  const bool needs_volumes = kind != K::Unmount;
  if (kind == K::Unmount && LooksLikeAddress(options.device)) {
    const CheckedAddress checked = CheckDeviceOption(options.device);
    if (!checked.error.empty()) return Fail(2, checked.error, json, options.device);
    found.ip = checked.text;
  } else {
    found = FindDevice(state, options, globals, needs_volumes);
    if (found.silent) return FailNoAnswer(found.error, Operation::QueryVolumes, json, found.ip);
    if (found.status != 0) return Fail(found.status, found.error, json, found.ip);
  }
  const std::string& device = found.ip;

  std::vector<std::string> volumes;
  if (kind == K::Unmount) {
    volumes = options.volumes;
    if (volumes.empty())
      for (const std::string& uri : mounter.MountedUris())
        if (const auto share = ShareOfUri(uri, device)) volumes.push_back(*share);
    const ChosenVolumes checked = ChooseVolumes(volumes, volumes);
    if (!checked.error.empty() && !volumes.empty()) return Fail(2, checked.error, json, device);
  } else {
    const ChosenVolumes chosen = ChooseVolumes(found.volumes, options.volumes);
    if (!chosen.error.empty()) return Fail(2, chosen.error, json, device);
    volumes = chosen.volumes;
  }

  MountLogin login;
  if (kind == K::Mount && options.smb_user) {
    login.user = *options.smb_user;
    std::optional<std::string> password = SmbPassword(*options.smb_user, device);
    if (!password) return Fail(2, NoPasswordGiven("QUENBY_SMB_PASSWORD"), json, device);
    login.password = std::move(*password);
  }

  std::vector<VolumeResult> results;
  int status = 0;
  for (const std::string& volume : volumes) {
    VolumeResult result = kind == K::Mount ? MountVolume(mounter, device, volume, login)
                          : kind == K::Unmount
                              ? UnmountVolume(mounter, device, volume, options.force)
                              : LookUpVolume(mounter, device, volume);
    if (result.problem && status == 0) status = MountProblemStatus(*result.problem);
    results.push_back(std::move(result));
  }

  EndRun([&] {
    Json listed = Json::array();
    std::string text;
    std::string first_error;
    for (const VolumeResult& result : results) {
      listed.push_back(ResultJson(result, kind, device, login.user));
      if (result.problem) {
        const std::string said = ProblemText(result, device, login.user);
        std::fprintf(stderr, "quenbyctl: %s\n", said.c_str());
        if (first_error.empty()) first_error = said;
      } else {
        text += ResultText(result, kind);
      }
    }
    if (kind == K::Unmount && results.empty()) text = "no volume of " + device + " is mounted\n";
    if (json) {
      Json out = {{"device", device}, {"volumes", listed}};
      if (!first_error.empty()) out["error"] = first_error;
      std::fputs(JsonLine(out).c_str(), stdout);
    } else {
      std::fputs(text.c_str(), stdout);
    }
  });
  return status;
}

std::string FirstFree(const DriveLetterRows& rows) {
  return rows.selected < 0 ? std::string() : rows.rows[static_cast<std::size_t>(rows.selected)];
}

int RunMapping(K kind, const VolumeCommands::Options& options, const GlobalOptions& globals,
               ProtocolState& state) {
  const bool json = globals.json;
  NetworkConnections& connections = *SystemConnections();
  NetworkDrives& drives = *SystemDrives();
  std::string letter;
  if (!options.letter.empty()) {
    letter = DriveNameFromOption(options.letter);
    if (letter.empty())
      return Fail(2, "--letter: '" + options.letter + "' is no drive letter (Z: or Z)", json,
                  options.device);
  }
  if (kind == K::Unmap) {
    const MapResult result = UnmapLetter(letter, connections);
    if (result.status != 0) return Fail(result.status, result.error, json);
    EndRun([&] {
      std::fputs(json ? JsonLine({{"drive", letter}, {"unmapped", true}}).c_str()
                      : (letter + " unmapped\n").c_str(),
                 stdout);
    });
    return 0;
  }
  if (options.smb_user && options.smb_user->empty())
    return Fail(2, "--smb-user: the user name is empty", json, options.device);
  const Found found = FindDevice(state, options, globals, true);
  if (found.status != 0) return Fail(found.status, found.error, json, found.ip);
  const std::string& device = found.ip;

  if (kind == K::Drives) {
    const DeviceDrives listing = ShowDeviceDrives(drives, found.name, device, found.volumes);
    EndRun([&] {
      if (json) {
        Json volumes = Json::array();
        for (const auto& [volume, drive] : listing.volumes)
          volumes.push_back({{"volume", volume}, {"drive", drive.empty() ? Json() : Json(drive)}});
        const std::string free = FirstFree(listing.letters);
        std::fputs(JsonLine({{"device", device},
                             {"name", found.name},
                             {"volumes", volumes},
                             {"letters", listing.letters.rows},
                             {"free", free.empty() ? Json() : Json(free)}})
                       .c_str(),
                   stdout);
        return;
      }
      std::string text;
      for (const auto& [volume, drive] : listing.volumes)
        text += ShownText(volume) + "  " + (drive.empty() ? "-" : drive) + "\n";
      text += "drive letters:";
      for (std::size_t i = 0; i < listing.letters.rows.size(); ++i)
        text += (i == 0 ? " " : ", ") + listing.letters.rows[i] +
                (static_cast<int>(i) == listing.letters.selected ? " (free, the default)" : "");
      std::fputs((text + "\n").c_str(), stdout);
    });
    return 0;
  }

  const ChosenVolumes chosen = ChooseVolumes(found.volumes, options.volumes);
  if (!chosen.error.empty()) return Fail(2, chosen.error, json, device);
  if (chosen.volumes.size() > 1 || options.volumes.size() > 1)
    return Fail(2, "map takes one volume: one drive letter each", json, device);
  MapRequest request;
  request.letter = letter;
  request.server = options.by_address ? device : found.name;
  request.address = device;
  request.volume = chosen.volumes.front();
  request.replace = options.replace;
  request.version_name = SystemVersionName();
  bool no_password = false;
  ConnectQuestions ask;
  ask.login = [&]() -> Credentials {
    // The window's Login dialog; without --smb-user, as one left empty.
    if (!options.smb_user) return {};
    std::optional<std::string> password = SmbPassword(*options.smb_user, device);
    if (!password) {
      no_password = true;
      return {*options.smb_user, ""};
    }
    return {*options.smb_user, *password};
  };
  ask.domain = [&]() -> std::string {
    state.context.domain.Set("");
    QueryDomain(state);
    return state.context.domain.str();
  };
  const MapResult result = MapVolume(request, connections, drives, ask);
  if (no_password) return Fail(2, NoPasswordGiven("QUENBY_SMB_PASSWORD"), json, device);
  if (result.status != 0) return Fail(result.status, result.error, json, device);
  EndRun([&] {
    if (json) {
      std::fputs(JsonLine({{"device", device},
                           {"volume", request.volume},
                           {"drive", result.drive},
                           {"remote", result.remote},
                           {"already_mapped", result.already}})
                     .c_str(),
                 stdout);
      return;
    }
    std::fputs((result.drive + " " + result.remote + "\n").c_str(), stdout);
  });
  return 0;
}

}  // namespace

VolumeCommands::VolumeCommands(CLI::App& app, GlobalOptions& globals) {
  for (const Command& command : kVolumeCommands) {
    CLI::App* sub = app.add_subcommand(command.name, command.help);
    // The other system's commands still say where to run them.
    if (!command.here) sub->group("");
    if (command.kind != K::Unmap) {
      AddDeviceOptions(*sub, options_.device, options_.type_filter, options_.subtype_filter);
      sub->get_option("--device")
          ->description("the device's address (a.b.c.d), or the name discover lists");
      AddTriesOption(*sub, options_.tries);
    }
    switch (command.kind) {
      case K::Mount:
      case K::Map:
        sub->add_option("volume", options_.volumes,
                        command.kind == K::Mount ? "the volumes, as the device lists them"
                                                 : "the volume, as the device lists it");
        sub->add_option("--smb-user", options_.smb_user,
                        "log in to the device's shares as this user (password from "
                        "QUENBY_SMB_PASSWORD or standard input, never saved); a guest by "
                        "default");
        if (command.kind == K::Map) {
          sub->add_option("--letter", options_.letter,
                          "the drive letter (Z: or Z); the highest free one by default");
          sub->add_flag("--replace", options_.replace,
                        "take the letter over when it is connected to another share");
          sub->add_flag("--by-address", options_.by_address,
                        "connect \\\\ADDRESS\\VOLUME rather than the device's name, as the "
                        "window does");
        }
        break;
      case K::Unmount:
        sub->add_option("volume", options_.volumes, "the volumes, as the device lists them");
        sub->add_flag("--force", options_.force, "end a mount even while files on it are open");
        break;
      case K::Unmap:
        sub->add_option("--letter", options_.letter, "the drive letter (Z: or Z)")->required();
        break;
      default:
        break;
    }
    AddGlobalOptions(*sub, globals);
    commands_.emplace_back(&command, sub);
  }
}

bool VolumeCommands::Parsed() const {
  return ParsedRow(commands_) != nullptr;
}

int VolumeCommands::Run(const GlobalOptions& globals) {
  const Command* command = ParsedRow(commands_);
  if (command == nullptr) return 2;
  if (!command->here)
    return Fail(2, std::string(command->name) + " is for the other system: " + command->elsewhere,
                globals.json, options_.device);
  ProtocolState state;
  state.resend = ResendsForTries(options_.tries);
  NetworkStop stop{state.session};
  switch (command->kind) {
    case K::Mount:
    case K::Unmount:
    case K::Mounts:
      return RunMounts(command->kind, options_, globals, state);
    default:
      return RunMapping(command->kind, options_, globals, state);
  }
}

}  // namespace quenby
