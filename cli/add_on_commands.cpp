#include "cli/add_on_commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/address_options.h"
#include "cli/device_output.h"
#include "cli/device_search.h"
#include "cli/install_display.h"
#include "cli/interrupt.h"
#include "cli/language_choice.h"
#include "cli/move_confirmation.h"
#include "cli/resend_policy.h"
#include "cli/route_check.h"
#include "cli/run_end.h"
#include "cli/run_network.h"
#include "cli/secret_input.h"
#include "cli/share_writer.h"
#include "cli/smb_url.h"
#include "cli/terminal.h"
#include "install/add_on_checks.h"
#include "install/install_worker.h"

namespace quenby {
namespace {

using Json = nlohmann::json;

// The window's waits, except that an answer that ends a pre-check's asking is not followed by a
// pause: the device hears the same questions, and the user waits no seconds for nothing.
constexpr AddOnTiming kTiming{.pause_after_every_query = false};

std::string WebPage(const std::string& device) {
  return "http://" + device;
}

// A pre-check's message ends the flow, as the window's message box does; status 2 (an
// unformatted disk) also names the device's web page, where it can be formatted.
int PreCheckEnd(const char* message, bool web_page, bool json, const std::string& device) {
  EndRun([&] {
    std::fprintf(stderr, "quenbyctl: %s\n", message);
    if (web_page)
      std::fprintf(stderr,
                   "quenbyctl: the device's web page, where the disk can be formatted: %s\n",
                   WebPage(device).c_str());
    if (!json) return;
    Json out = {{"error", message}, {"device", device}};
    if (web_page) out["web_page"] = WebPage(device);
    std::fputs(JsonLine(out).c_str(), stdout);
  });
  return 1;
}

const char* LayoutName(VolumeLayout layout) {
  return layout == VolumeLayout::HddA ? "HDD_a" : "HDD_1";
}

std::string FileList(const InstallOutcome& outcome) {
  std::string names;
  for (std::size_t i = 0; i < outcome.written; ++i)
    names += (i == 0 ? "" : ", ") +
             ShownText(SharePath(outcome.files[i].parts, outcome.files[i].parts.size()));
  return names;
}

// Why the installation ended without every file.
std::string FailureLine(const InstallOutcome& outcome) {
  if (!outcome.layout)
    return "the device names its first volume \"" + ShownText(outcome.sharename) +
           "\", neither HDD_1 nor HDD_a";
  if (outcome.stopped || !outcome.failure) {
    if (outcome.written < outcome.files.size())
      return std::string(kInterruptedReason) + " before " + outcome.files[outcome.written].name;
    return kInterruptedReason;
  }
  return std::string(outcome.files[outcome.written].name) + ": " + outcome.failure->reason;
}

struct Installed {
  std::string device;
  AddOn addon;
  int row = 0;
  InstallOutcome outcome;
  std::vector<std::uint64_t> sizes;  // of each file written
  int waited = 0;                    // seconds of the restart wait
  bool wait_cut = false;             // Ctrl-C ended it
  std::optional<DeviceRecord> back;  // the device as discovery saw it after the wait
};

Json AsJson(const Installed& run) {
  const InstallOutcome& outcome = run.outcome;
  Json out = {{"device", run.device},
              {"addon", run.addon == AddOn::BitTorrent ? "BT" : "language pack"},
              {"installed", outcome.installed},
              {"sharename", outcome.sharename},
              {"layout", outcome.layout ? Json(LayoutName(*outcome.layout)) : Json()}};
  if (run.addon == AddOn::LanguagePack) {
    out["language"] = PayloadCatalogue()[run.row].text;
    out["codepage"] = PayloadCatalogue()[run.row].codepage;
  }
  Json files = Json::array();
  for (std::size_t i = 0; i < outcome.written; ++i)
    files.push_back({{"name", outcome.files[i].name},
                     {"path", SharePath(outcome.files[i].parts, outcome.files[i].parts.size())},
                     {"bytes", run.sizes[i]}});
  out["files"] = files;
  if (outcome.installed) {
    out["failure"] = nullptr;
    out["waited"] = run.waited;
    out["wait_cut"] = run.wait_cut;
    if (run.waited > 0 || run.wait_cut) {
      out["back"] = run.back.has_value();
      out["address"] = run.back ? Json(run.back->ip) : Json();
    }
  } else {
    out["error"] = kCheckHardDrivesMessage;
    Json failure = {{"reason", FailureLine(outcome)}};
    if (outcome.failure && outcome.written < outcome.files.size())
      failure = {{"file", outcome.files[outcome.written].name},
                 {"reason", outcome.failure->reason}};
    out["failure"] = failure;
  }
  return out;
}

std::string AsText(const Installed& run) {
  const InstallOutcome& outcome = run.outcome;
  std::uint64_t bytes = 0;
  for (const std::uint64_t size : run.sizes) bytes += size;
  std::string what = run.addon == AddOn::BitTorrent
                         ? std::string("the BitTorrent package")
                         : std::string(PayloadCatalogue()[run.row].text) + " (code page " +
                               PayloadCatalogue()[run.row].codepage + ")";
  std::string text = "installed " + what + " on " + run.device + ": ";
  if (outcome.files.empty())
    text += "no file to write, the device told the code page\n";
  else
    text += std::to_string(outcome.written) + " files, " + std::to_string(bytes) + " bytes, onto " +
            LayoutName(*outcome.layout) + "\n";
  if (run.waited > 0 || run.wait_cut) {
    const std::string after =
        run.wait_cut ? "after the restart wait, cut short by Ctrl-C" : "after the restart wait";
    text += run.back ? "the device answers again at " + run.back->ip + "\n"
                     : "the device has not answered " + after + "\n";
  }
  return text;
}

// The worker's failure ending, as the window's message box says it, then the file and why, and
// what was written before it.
int FailureEnd(const Installed& run, bool json) {
  EndRun([&] {
    std::fprintf(stderr, "quenbyctl: %s\n", kCheckHardDrivesMessage);
    std::fprintf(stderr, "quenbyctl: %s\n", FailureLine(run.outcome).c_str());
    if (run.outcome.written == 0)
      std::fputs("quenbyctl: no file was written\n", stderr);
    else
      std::fprintf(stderr, "quenbyctl: written before it: %s\n", FileList(run.outcome).c_str());
    if (json) std::fputs(JsonLine(AsJson(run)).c_str(), stdout);
  });
  return 1;
}

void Pause(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The restart wait, one second at a time, which Ctrl-C ends at once.
void RestartWait(Installed& run, int seconds, InstallDisplay& display) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  CatchCtrlC();
  for (int left = seconds; left > 0; --left) {
    TheRunGate().WhileRunning([&] { display.WaitLeft(left); });
    const auto next = start + std::chrono::seconds(seconds - left + 1);
    while (Clock::now() < next && !CtrlCPressed().load())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (CtrlCPressed().load()) {
      run.wait_cut = true;
      break;
    }
  }
  ReleaseCtrlC();
  run.waited = static_cast<int>(
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
  TheRunGate().WhileRunning([&] { display.Finish(); });
}

}  // namespace

AddOnCommands::AddOnCommands(CLI::App& app, GlobalOptions& globals) {
  options_.wait_seconds = static_cast<int>(kTiming.restart_wait_ms / 1000);
  language_ = app.add_subcommand(
      "install-language",
      "install the language pack of one language onto the device's disk, tell the device its "
      "code page and wait while it restarts");
  language_
      ->add_option("--language", options_.language,
                   "the language: its name as the window lists it (in any case), its code page "
                   "or its row number; one of " +
                       LanguageChoices())
      ->required();
  bittorrent_ = app.add_subcommand(
      "install-bittorrent",
      "install the BitTorrent package onto the device's disk, tell the device and wait while it "
      "restarts");
  for (CLI::App* sub : {language_, bittorrent_}) {
    AddDeviceOptions(*sub, options_.device, options_.type_filter, options_.subtype_filter);
    AddTriesOption(*sub, options_.tries);
    CLI::Option* wait =
        sub->add_option("--wait", options_.wait_seconds,
                        "seconds to wait while the device restarts before looking for it (90)")
            ->check(CLI::Range(0, 86400));
    sub->add_flag("--no-wait", options_.no_wait,
                  "end once the device is told, without waiting for its restart")
        ->excludes(wait);
    sub->add_option("--smb-user", options_.smb_user,
                    kShareLoginByName
                        ? "log in to the device's shares as this user (password from "
                          "QUENBY_SMB_PASSWORD or standard input); a guest by default"
                        : "not on Windows: the shares are reached with the Windows session's "
                          "own login");
    AddGlobalOptions(*sub, globals);
  }
}

bool AddOnCommands::Parsed() const {
  return language_->parsed() || bittorrent_->parsed();
}

int AddOnCommands::Run(const GlobalOptions& globals) {
  const bool json = globals.json;
  Installed run;
  run.addon = bittorrent_->parsed() ? AddOn::BitTorrent : AddOn::LanguagePack;
  if (run.addon == AddOn::LanguagePack) {
    const LanguageChoice choice = ChooseLanguage(options_.language);
    if (!choice.row) return Fail(2, choice.error, json, options_.device);
    run.row = *choice.row;
  }
  const CheckedAddress checked = CheckDeviceOption(options_.device);
  if (!checked.error.empty()) return Fail(2, checked.error, json, options_.device);
  run.device = checked.text;
  const std::string& device = run.device;
  if (options_.smb_user && (!kShareLoginByName || options_.smb_user->empty()))
    return Fail(2,
                kShareLoginByName ? "--smb-user: the user name is empty"
                                  : "--smb-user: on Windows the shares are reached with the "
                                    "Windows session's own login",
                json, device);

  ProtocolState state;
  const std::optional<int> tries =
      options_.tries > 0 ? std::optional<int>(options_.tries) : std::nullopt;
  state.resend = [tries](Operation operation) { return ResendFor(operation, tries); };
  if (!StartRunNetwork(state.session, globals.group, globals.iface))
    return Fail(1, "the socket library could not start", json, device);
  NetworkStop stop{state.session};
  if (const std::string left_out = LeftOutInterfaces(state.session); !left_out.empty())
    std::fprintf(stderr, "quenbyctl: %s\n", left_out.c_str());
  const DeviceChoice choice =
      FindCommandDevice(state, options_.type_filter, options_.subtype_filter, device, "");
  if (choice.status != 0) return Fail(choice.status, choice.error, json, device);
  // The files follow the system's route, the Sets the device's interface: one device gets both.
  if (const std::string problem =
          RouteProblem(device, state.session.local_ip[static_cast<std::size_t>(choice.iface)]);
      !problem.empty())
    return Fail(2, problem + "; the files would go to another device than the settings", json,
                device);
  state.context.selected_ip.Set(device);
  const DeviceRecord* record = state.devices.FindByIp(device);
  if (record == nullptr)
    return Fail(1, device + ": its discovery answer was not kept", json, device);
  const DeviceKey key = record->key;

  ShareWriterOptions writing;
  writing.address = device;
  if (options_.smb_user) {
    writing.login.user = *options_.smb_user;
    // Asked only now, for a device that has answered.
    const char* from_environment = std::getenv("QUENBY_SMB_PASSWORD");
    std::optional<std::string> password =
        from_environment != nullptr
            ? from_environment
            : ReadSecretLine("SMB password for " + *options_.smb_user + " on " + device + ": ");
    if (!password) return Fail(2, kNoPasswordGiven, json, device);
    writing.login.password = std::move(*password);
  }

  if (run.addon == AddOn::BitTorrent) {
    const BitTorrentCheck check = CheckBitTorrentDevice(state, kTiming, Pause);
    if (!check.supported) return PreCheckEnd(check.message, check.open_web_page, json, device);
  } else {
    const LanguageCheck check = CheckLanguageDevice(state, kTiming, Pause);
    if (check.message != nullptr)
      return PreCheckEnd(check.message, check.open_web_page, json, device);
    if (NeedsExtendedCodepages(run.row) && !check.extended)
      return PreCheckEnd(kFirmwareMessage, false, json, device);
  }

  const DisplayKind kind = json                         ? DisplayKind::Quiet
                           : StandardOutputIsTerminal() ? DisplayKind::Terminal
                                                        : DisplayKind::Lines;
  InstallDisplay display(kind, [](const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  });
  auto shown = [](const std::function<void()>& step) { TheRunGate().WhileRunning(step); };
  writing.wrote = [&](const InstallFile& file, std::uint64_t bytes) {
    shown([&] { display.Wrote(file, bytes); });
  };
  writing.interrupted = &CtrlCPressed();
  InstallProgress progress;
  progress.starting = [&](const InstallFile& file, std::size_t index, std::size_t count) {
    shown([&] { display.Starting(file, index, count); });
  };
  progress.done = [&](const InstallFile& file, const FileWrite& outcome) {
    if (outcome.written) run.sizes.push_back(outcome.bytes);
    shown([&] { display.Done(file, outcome); });
  };
  progress.stop_asked = [] { return CtrlCPressed().load(); };

  std::unique_ptr<PayloadWriter> writer = MakeShareWriter(std::move(writing));
  CatchCtrlC();
  run.outcome = RunInstallWorker(state, device, run.addon, run.row, *writer, progress);
  ReleaseCtrlC();
  writer.reset();  // the shares' connection ends while the device answers, not after the wait
  shown([&] { display.Finish(); });
  if (!run.outcome.installed) return FailureEnd(run, json);

  if (!options_.no_wait && options_.wait_seconds > 0) {
    RestartWait(run, options_.wait_seconds, display);
    run.back = DiscoverDeviceById(state.session, state.devices, options_.type_filter,
                                  options_.subtype_filter, key.device_id);
  }
  EndRun([&] { std::fputs((json ? JsonLine(AsJson(run)) : AsText(run)).c_str(), stdout); });
  return 0;
}

}  // namespace quenby
