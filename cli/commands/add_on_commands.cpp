#include "cli/commands/add_on_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/options/address_options.h"
#include "cli/options/language_choice.h"
#include "cli/output/device_output.h"
#include "cli/output/install_display.h"
#include "cli/output/no_answer.h"
#include "cli/run/cut_short_clock.h"
#include "cli/run/device_name.h"
#include "cli/run/device_search.h"
#include "cli/run/move_confirmation.h"
#include "cli/run/resend_policy.h"
#include "cli/run/restart_watch.h"
#include "cli/run/route_check.h"
#include "cli/run/run_network.h"
#include "cli/terminal/interrupt.h"
#include "cli/terminal/run_end.h"
#include "cli/terminal/secret_input.h"
#include "cli/terminal/terminal.h"
#include "install/add_on_checks.h"
#include "install/carried_payloads.h"
#include "install/install_worker.h"
#include "install/stand_in_payloads.h"
#include "protocol/discovery.h"
#include "shares/pc_setup_status.h"
#include "shares/share_writer.h"
#include "shares/smb_url.h"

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

constexpr const char* kStoppedAnsweringMessage = "the device stopped answering";

// Where a run stands, for what a cut run can still tell.
enum class Stage {
  Checking,  // finding the device and the pre-check
  Writing,   // the worker, before the device is told
  Telling,   // the code page or the add-on told, its answer awaited
  Waiting,   // the restart wait
  Looking,   // the search for the device after the wait
};

struct WrittenFile {
  std::string name;
  std::string path;  // below the device, as the share shows it
  std::uint64_t bytes = 0;
  bool stand_in = false;  // a stand-in that does nothing on a device
};

struct Installed {
  std::string device;
  AddOn addon;
  int row = 0;
  Stage stage = Stage::Checking;
  std::optional<std::string> codepage_before;  // the device's, as the pre-check heard it
  InstallOutcome outcome;
  std::vector<WrittenFile> written;
  std::chrono::steady_clock::time_point wait_start;
  int waited = 0;                    // seconds of the restart wait
  std::optional<RunCut> cut;         // what cut the wait or the search short
  bool wait_cut = false;             // the restart wait itself was cut short
  bool watched = false;              // the wait looked for the device restarting
  RestartWatch watch;                // ... and what its looks saw
  bool restart_seen = false;         // ... a restart: answering after two silent looks or more
  bool looked = false;               // the device was looked for after the wait
  std::optional<DeviceRecord> back;  // the device as that search saw it
};

// Done: every file written, the device told, and either its answer or its restart seen.
bool Done(const Installed& run) {
  return run.outcome.installed && (run.outcome.confirmed || run.restart_seen);
}

const char* ToldWhat(const Installed& run) {
  return run.addon == AddOn::BitTorrent ? "the add-on" : "the code page";
}

// The Set that tells the device what was installed.
Operation ToldBy(const Installed& run) {
  return run.addon == AddOn::BitTorrent ? Operation::NotifyAddOn : Operation::SetCodepage;
}

// Why an install that the device was told is not done: its silence, and whether the wait looked.
std::string NotDoneLine(const Installed& run) {
  return DidNotAnswer(ToldBy(run)) + (run.watched ? " and was not seen restarting" : "");
}

const char* CutName(RunCut cut) {
  return cut == RunCut::CtrlC ? "Ctrl-C" : "the timeout";
}

std::size_t StandIns(const Installed& run) {
  return static_cast<std::size_t>(
      std::count_if(run.written.begin(), run.written.end(),
                    [](const WrittenFile& file) { return file.stand_in; }));
}

std::string FileList(const Installed& run) {
  std::string names;
  for (const WrittenFile& file : run.written)
    names += (names.empty() ? "" : ", ") + ShownText(file.path);
  return names;
}

// The cause of a failed install that is not the disk, said first in place of the window's
// "Please check hard drives."; none when the disk may be the cause.
std::optional<std::string> CauseNotTheDisk(const InstallOutcome& outcome) {
  constexpr const char* kStopped = "the install was interrupted by Ctrl-C, and \"stop\" sent";
  if (outcome.stopped) return std::string(kStopped);
  if (!outcome.failure) return std::nullopt;
  switch (outcome.failure->cause) {
    case WriteCause::Interrupted:
      return std::string(kStopped);
    case WriteCause::LoginRefused:
      return std::string("the device refused the login to its shares");
    case WriteCause::GuestRefused:
      return std::string(
          "the device refused the login to its shares as a guest; give one of its users with "
          "--smb-user NAME");
    case WriteCause::Unreachable:
      return std::string("the device's shares could not be reached over the network");
    case WriteCause::Disk:
      break;
  }
  return std::nullopt;
}

// The first line of a failed install: its cause, or the window's message.
std::string FailureHeadline(const InstallOutcome& outcome) {
  if (outcome.silent) return kStoppedAnsweringMessage;
  return CauseNotTheDisk(outcome).value_or(kCheckHardDrivesMessage);
}

// Why the installation ended without every file.
std::string FailureLine(const InstallOutcome& outcome) {
  if (outcome.silent)
    return "no answer to the write access (SetAccessMode) nor to the share-name query since the "
           "pre-check";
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

// The stand-ins among the files written, said on standard error: such an install changes
// nothing on a real device.
void SayStandIns(const Installed& run) {
  const std::string note = StandInsNote(StandIns(run), run.written.size());
  if (!note.empty()) std::fprintf(stderr, "quenbyctl: %s\n", note.c_str());
}

Json FilesJson(const Installed& run) {
  Json files = Json::array();
  for (const WrittenFile& file : run.written)
    files.push_back({{"name", file.name},
                     {"path", file.path},
                     {"bytes", file.bytes},
                     {"stand_in", file.stand_in}});
  return files;
}

Json AsJson(const Installed& run) {
  const InstallOutcome& outcome = run.outcome;
  Json out = {{"device", run.device},
              {"addon", run.addon == AddOn::BitTorrent ? "BT" : "language pack"},
              {"installed", Done(run)},
              {"told", outcome.installed},
              {"confirmed", outcome.confirmed},
              {"sharename", outcome.sharename},
              {"layout", outcome.layout ? Json(LayoutName(*outcome.layout)) : Json()}};
  if (run.addon == AddOn::LanguagePack) {
    out["language"] = PayloadCatalogue()[run.row].text;
    out["codepage"] = PayloadCatalogue()[run.row].codepage;
    out["codepage_before"] = run.codepage_before ? Json(*run.codepage_before) : Json();
  }
  out["files"] = FilesJson(run);
  out["stand_ins"] = StandIns(run);
  if (outcome.installed) {
    if (!Done(run) && !run.cut) {
      out["error"] = NotDoneLine(run);
      out["no_answer"] = true;
      out["asked"] = ProfileOf(ToldBy(run)).name;
    }
    if (run.cut) {
      // Cut after the change was sent: it was, and the device is where it was, restarting.
      out["sent"] = true;
      out["address"] = run.device;
    }
    out["failure"] = nullptr;
    out["waited"] = run.waited;
    out["wait_cut"] = run.wait_cut;
    if (run.cut) out["cut_by"] = CutName(*run.cut);
    out["restart_seen"] = run.watched ? Json(run.restart_seen) : Json();
    if (run.looked) {
      out["back"] = run.back.has_value();
      out["address"] = run.back ? Json(run.back->ip) : Json();
    }
  } else {
    out["error"] = FailureHeadline(outcome);
    if (outcome.silent) {
      out["no_answer"] = true;
      out["asked"] = "SetAccessMode";
    }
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
  for (const WrittenFile& file : run.written) bytes += file.bytes;
  std::string what = "the BitTorrent package";
  if (run.addon == AddOn::LanguagePack) {
    what = std::string(PayloadCatalogue()[run.row].text) + " (code page " +
           PayloadCatalogue()[run.row].codepage;
    if (run.codepage_before) what += ", was " + ShownText(*run.codepage_before);
    what += ")";
  }
  std::string text =
      (Done(run) ? "installed " : "unconfirmed install of ") + what + " on " + run.device + ": ";
  if (outcome.files.empty())
    text += "no file to write, the device told the code page\n";
  else
    text += std::to_string(run.written.size()) + " files, " + std::to_string(bytes) +
            " bytes, onto " + LayoutName(*outcome.layout) + "\n";
  if (!outcome.confirmed && run.restart_seen)
    text +=
        std::string("the device did not confirm ") + ToldWhat(run) + ", and was seen restarting\n";
  if (run.cut && !Done(run))
    text += std::string(ToldWhat(run)) + " was sent (" + ProfileOf(ToldBy(run)).name.data() +
            "); the device may be restarting at " + run.device + "\n";
  const std::string cut_short =
      run.cut ? std::string("cut short by ") + CutName(*run.cut) : std::string();
  if (run.looked) {
    if (run.back)
      text += "the device answers again at " + run.back->ip +
              (run.wait_cut ? " (the restart wait was " + cut_short + " after " +
                                  std::to_string(run.waited) + " s)"
                            : "") +
              "\n";
    else
      text += "the device has not answered after the restart wait" +
              (run.wait_cut ? ", " + cut_short : "") + "\n";
  } else if (run.cut) {
    text += (run.wait_cut ? "the restart wait was " + cut_short + " after " +
                                std::to_string(run.waited) + " s"
                          : "the search for the device after the restart wait was " + cut_short) +
            "; the device was not looked for\n";
  }
  return text;
}

// The end of an install whose device was told: the result, and on standard error the stand-ins
// and, unless the device confirmed or was seen restarting, that it is not known to be done.
int ToldEnd(const Installed& run, bool json) {
  SayStandIns(run);
  if (!Done(run) && !run.cut) std::fprintf(stderr, "quenbyctl: %s\n", NotDoneLine(run).c_str());
  std::fputs((json ? JsonLine(AsJson(run)) : AsText(run)).c_str(), stdout);
  if (Done(run)) return 0;
  return run.cut ? CutStatus(*run.cut) : kNoAnswerStatus;
}

// The worker's failure ending, as the window's message box says it (or that the device stopped
// answering), then the file and why, and what was written before it.
void PrintFailureEnd(const Installed& run, bool json) {
  std::fprintf(stderr, "quenbyctl: %s\n", FailureHeadline(run.outcome).c_str());
  std::fprintf(stderr, "quenbyctl: %s\n", FailureLine(run.outcome).c_str());
  if (run.written.empty())
    std::fputs("quenbyctl: no file was written\n", stderr);
  else
    std::fprintf(stderr, "quenbyctl: written before it: %s\n", FileList(run).c_str());
  SayStandIns(run);
  if (json) std::fputs(JsonLine(AsJson(run)).c_str(), stdout);
}

// A run cut short before the device was told: the cut, what was written, and with --json the
// object of what is known.
int CutBeforeTelling(const Installed& run, RunCut cut, const std::string& message, bool json) {
  std::fprintf(stderr, "quenbyctl: %s\n", message.c_str());
  if (!run.written.empty())
    std::fprintf(stderr, "quenbyctl: written before it: %s\n", FileList(run).c_str());
  SayStandIns(run);
  if (json) {
    Json out = {{"error", message},
                {"device", run.device},
                {"addon", run.addon == AddOn::BitTorrent ? "BT" : "language pack"},
                {"installed", false},
                {"told", false},
                {"files", FilesJson(run)},
                {"stand_ins", StandIns(run)}};
    if (cut == RunCut::CtrlC) out["interrupted"] = true;
    std::fputs(JsonLine(out).c_str(), stdout);
  }
  return CutStatus(cut);
}

// What a cut run tells, from where it stood: before the device was told, a failure; after it,
// the install's result with the wait or search cut short.
int ReportCut(Installed run, RunCut cut, const std::string& message, bool json) {
  if (run.stage == Stage::Checking || run.stage == Stage::Writing)
    return CutBeforeTelling(run, cut, message, json);
  run.cut = cut;
  if (run.stage == Stage::Waiting) {
    run.wait_cut = true;
    run.waited = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::steady_clock::now() - run.wait_start)
                                      .count());
  }
  run.looked = false;
  return ToldEnd(run, json);
}

void Pause(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// How often the wait looks for a device that did not confirm.
constexpr int kRestartLookSeconds = 2;

// One look of the restart watch: whether the device answers, noted in `run`.
void RecordLook(Installed& run, bool answers) {
  run.watch.CountLook(answers);
  run.restart_seen = run.watch.RestartSeen();
}

// The restart wait, one second at a time, which Ctrl-C (caught since the worker) ends at once.
// `look`, when given, is asked every kRestartLookSeconds whether the device answers.
void RestartWait(Installed& run, int seconds, InstallDisplay& display,
                 const std::function<bool()>& look) {
  using Clock = std::chrono::steady_clock;
  auto while_running = [](const std::function<void()>& step) { TheRunGate().WhileRunning(step); };
  const auto start = Clock::now();
  while_running([&] {
    run.stage = Stage::Waiting;
    run.wait_start = start;
    run.watched = static_cast<bool>(look);
  });
  for (int left = seconds; left > 0 && !CtrlCPressed().load(); --left) {
    while_running([&] { display.WaitLeft(left); });
    if (look && !run.restart_seen && (seconds - left) % kRestartLookSeconds == 0) {
      const bool answers = look();
      if (!CtrlCPressed().load()) while_running([&] { RecordLook(run, answers); });
    }
    const auto next = start + std::chrono::seconds(seconds - left + 1);
    while (Clock::now() < next && !CtrlCPressed().load())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (CtrlCPressed().load())
    while_running([&] {
      run.wait_cut = true;
      run.cut = RunCut::CtrlC;
    });
  ReleaseCtrlC();
  while_running([&] {
    run.waited = static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
    run.stage = Stage::Looking;
    display.Finish();
  });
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
  const CheckedAddress checked = CheckDeviceOrName(options_.device);
  if (!checked.error.empty()) return Fail(2, checked.error, json, options_.device);
  run.device = checked.text;
  const std::string& device = run.device;
  if (options_.smb_user && (!kShareLoginByName || options_.smb_user->empty()))
    return Fail(2,
                kShareLoginByName ? "--smb-user: the user name is empty"
                                  : "--smb-user: on Windows the shares are reached with the "
                                    "Windows session's own login",
                json, device);
  // This PC's set-up first: no device is asked for files that cannot be written from here.
  if (const std::string missing = ShareWriterMissing(); !missing.empty())
    return Fail(kPcSetupStatus, missing, json, device);
  // From here on every change to `run` is made inside the gate, where a cut run reads it.
  auto while_running = [](const std::function<void()>& step) { TheRunGate().WhileRunning(step); };
  TheRunGate().ReportCutWith([&run, json](RunCut cut, const std::string& message) {
    return ReportCut(run, cut, message, json);
  });
  const struct CutReportEnd {
    ~CutReportEnd() { TheRunGate().ReportCutWith({}); }
  } cut_report_end;

  ProtocolState state;
  state.resend = ResendsForTries(options_.tries);
  if (!StartRunNetwork(state.session, globals.group, globals.iface))
    return Fail(1, "the socket library could not start", json, device);
  NetworkStop stop{state.session};
  CutShortClock clock(*state.session.clock, CtrlCPressed());
  state.session.clock = &clock;
  if (const std::string left_out = LeftOutInterfaces(state.session); !left_out.empty())
    std::fprintf(stderr, "quenbyctl: %s\n", left_out.c_str());
  const DeviceChoice choice =
      FindCommandDevice(state, options_.type_filter, options_.subtype_filter, device, "");
  if (choice.status != 0) return Fail(choice.status, choice.error, json, device);
  while_running([&] { run.device = choice.ip; });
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
    if (!password) return Fail(2, NoPasswordGiven("QUENBY_SMB_PASSWORD"), json, device);
    writing.login.password = std::move(*password);
  }

  // Asked until the verdict is known: the language is given, so the device's code page is
  // asked only to be reported.
  const PreCheckAsking asking{.until_verdict = true, .chosen_row = run.row, .silence_ends = true};
  if (run.addon == AddOn::BitTorrent) {
    const BitTorrentCheck check = CheckBitTorrentDevice(state, kTiming, Pause, asking);
    if (check.unanswered)
      return FailNoAnswer(DidNotAnswer(*check.unanswered), *check.unanswered, json, device);
    if (!check.supported) return PreCheckEnd(check.message, check.open_web_page, json, device);
  } else {
    const LanguageCheck check = CheckLanguageDevice(state, kTiming, Pause, asking);
    if (check.unanswered)
      return FailNoAnswer(DidNotAnswer(*check.unanswered), *check.unanswered, json, device);
    if (check.message != nullptr)
      return PreCheckEnd(check.message, check.open_web_page, json, device);
    if (!check.codepage.empty()) while_running([&] { run.codepage_before = check.codepage; });
  }

  const DisplayKind kind = json                         ? DisplayKind::Quiet
                           : StandardOutputIsTerminal() ? DisplayKind::Terminal
                                                        : DisplayKind::Lines;
  InstallDisplay display(kind, [](const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  });
  writing.wrote = [&](const InstallFile& file, std::uint64_t bytes) {
    while_running([&] { display.Wrote(file, bytes); });
  };
  writing.interrupted = &CtrlCPressed();
  InstallProgress progress;
  progress.starting = [&](const InstallFile& file, std::size_t index, std::size_t count) {
    while_running([&] { display.Starting(file, index, count); });
  };
  progress.done = [&](const InstallFile& file, const FileWrite& outcome) {
    const auto payload = CarriedPayload(file.payload_type, file.id);
    while_running([&] {
      if (outcome.written)
        run.written.push_back({file.name, SharePath(file.parts, file.parts.size()), outcome.bytes,
                               payload && IsStandInPayload(*payload)});
      display.Done(file, outcome);
    });
  };
  progress.stop_asked = [] { return CtrlCPressed().load(); };
  const bool restart_wait = !options_.no_wait && options_.wait_seconds > 0;
  progress.telling = [&](const InstallOutcome& so_far) {
    while_running([&] {
      run.outcome = so_far;
      run.outcome.installed = true;  // told, its answer not yet in
      run.stage = Stage::Telling;
      // The long waits begin: said before they do, with their bounds, on a line of its own.
      display.Finish();
      const std::string told =
          run.addon == AddOn::BitTorrent
              ? std::string("the add-on BT")
              : std::string("the code page ") + PayloadCatalogue()[run.row].codepage;
      std::fprintf(
          stderr, "quenbyctl: telling %s %s (%s); waiting at most %s for its answer%s\n",
          device.c_str(), told.c_str(), ProfileOf(ToldBy(run)).name.data(),
          LongestWait(ToldBy(run)).c_str(),
          restart_wait
              ? (", then " + std::to_string(options_.wait_seconds) + " s while it restarts").c_str()
              : "");
    });
  };
  progress.silence_ends = true;

  std::unique_ptr<PayloadWriter> writer = MakeShareWriter(std::move(writing));
  while_running([&] { run.stage = Stage::Writing; });
  // Caught from the worker to the end of the restart wait, so that Ctrl-C while the device is
  // told is not forgotten when the wait begins; the waits in progress end at once.
  CatchCtrlC();
  InstallOutcome outcome = RunInstallWorker(state, device, run.addon, run.row, *writer, progress);
  writer.reset();  // the shares' connection ends while the device answers, not after the wait
  while_running([&] {
    run.outcome = std::move(outcome);
    display.Finish();
  });
  if (!run.outcome.installed) {
    ReleaseCtrlC();
    EndRun([&] { PrintFailureEnd(run, json); });
    return run.outcome.silent ? kNoAnswerStatus : 1;
  }

  if (restart_wait) {
    // A device that did not confirm is watched for its restart instead, by its id.
    const auto search = [&](int searches) {
      return DiscoverDeviceById(state.session, state.devices, options_.type_filter,
                                options_.subtype_filter, key.device_id, searches);
    };
    std::function<bool()> look;
    if (!run.outcome.confirmed) look = [&] { return search(1).has_value(); };
    RestartWait(run, options_.wait_seconds, display, look);
    // After Ctrl-C one search, so that the run ends within two seconds.
    const std::optional<DeviceRecord> back = search(run.cut ? 1 : kConfirmationSearches);
    while_running([&] {
      run.back = back;
      run.looked = true;
      if (look) RecordLook(run, back.has_value());
    });
  } else {
    ReleaseCtrlC();
    if (CtrlCPressed().load()) while_running([&] { run.cut = RunCut::CtrlC; });
  }
  int status = 1;
  EndRun([&] { status = ToldEnd(run, json); });
  return status;
}

}  // namespace quenby
