// quenbyctl's installs end to end: emulated devices whose volumes a real smbd serves, the files
// on the share byte for byte against the payloads quenbyctl carries, the pre-checks' messages,
// the failure endings with "stop" in the device's log, progress on a terminal and the restart
// wait's rediscovery.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "install/add_on_checks.h"
#include "install/carried_payloads.h"
#include "install/install_worker.h"
#include "install/stand_in_payloads.h"
#include "tests/net/net_fixture.h"
#include "tests/net/terminal_run.h"

namespace quenby::test {
namespace {

// A device whose disk is ready, on HDD_1, with BitTorrent support, serving its volumes to
// guests over SMB.
json Ready(json extra = json::object()) {
  json config = {{"ideok", "3"},       {"codepage", "437"},  {"sharename", "HDD_1"},
                 {"bt_firmware", "1"}, {"volumes", "HDD_1"}, {"smb", json::object()}};
  config.update(extra);
  return config;
}

std::string Address(int host) {
  return "10.77.1." + std::to_string(host);
}

// quenbyctl ARGS... on the bed's PC, with `environment` ("NAME=VALUE") set.
lanbed::CommandResult Ctl(const lanbed::LanBed& bed, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {}) {
  std::vector<std::string> argv{"env"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.push_back(Program("quenbyctl"));
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return bed.RunInPc(argv);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

// Every file the installation means to write is on the device's share, the payload's bytes.
void ExpectFilesOnShare(const lanbed::LanBed& bed, std::size_t device, AddOn addon, int row,
                        VolumeLayout layout, const std::string& sharename, const json& reported) {
  const auto files = InstallFiles(addon, row, layout, "x",
                                  VolumePath(layout, sharename, addon == AddOn::BitTorrent));
  ASSERT_EQ(reported.size(), files.size()) << reported.dump();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto payload = CarriedPayload(files[i].payload_type, files[i].id);
    ASSERT_TRUE(payload.has_value()) << files[i].name;
    EXPECT_EQ(reported[i]["name"], files[i].name);
    EXPECT_EQ(reported[i]["path"], Joined(files[i].parts));
    EXPECT_EQ(reported[i]["bytes"], payload->size());
    EXPECT_EQ(reported[i]["stand_in"], IsStandInPayload(*payload)) << files[i].name;
    const std::vector<std::uint8_t> expected(payload->begin(), payload->end());
    EXPECT_EQ(FileBytes(bed.DeviceShares(device) + "/" + Joined(files[i].parts)), expected)
        << files[i].name;
  }
}

// The Sets the device took since `before` of them: (field, value).
std::vector<std::pair<std::string, std::string>> SetsSince(const lanbed::LanBed& bed,
                                                           std::size_t device, std::size_t before) {
  const json sets = bed.DeviceSets(device);
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = before; i < sets.size(); ++i)
    out.emplace_back(sets[i]["field"], sets[i]["value"]);
  return out;
}

using Sets = std::vector<std::pair<std::string, std::string>>;

// The note on standard error that `files` (as reported, each checked against the payloads)
// hold stand-ins; empty when none is.
std::size_t StandInCount(const json& files) {
  std::size_t stand_ins = 0;
  for (const json& file : files) stand_ins += file["stand_in"] == true ? 1 : 0;
  return stand_ins;
}

// The note on standard error as the device is told what was installed, with --no-wait.
std::string TellingNote(const std::string& device, const std::string& codepage) {
  return "quenbyctl: telling " + device +
         (codepage.empty() ? std::string(" the add-on BT (NotifyAddOn)")
                           : " the code page " + codepage + " (SetCodepage)") +
         "; waiting at most 1.1 s for its answer\n";
}

std::string StandInNote(const json& files) {
  const std::size_t stand_ins = StandInCount(files);
  if (stand_ins == 0) return "";
  return "quenbyctl: " + std::to_string(stand_ins) + " of the " + std::to_string(files.size()) +
         " files written " +
         (stand_ins == 1 ? "is a stand-in that does" : "are stand-ins that do") +
         " nothing on a device (this build carries no real file for " +
         (stand_ins == 1 ? "it" : "them") + ")\n";
}

// The language pack's bed: HDD_1, HDD_a with the extended code pages, SMB1 only, a volume without
// its folders, a read-only share, a share name answered late, one user and no guests, and a
// device that never names its volume.
class InstallLanguage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bed_ = new lanbed::LanBed(Bed(
        "ca-lang", 1, {PcInterface(0)},
        {Device(0, 10, "NAS-HDD1", Ready()),
         Device(0, 11, "NAS-HDDA",
                Ready({{"sharename", "HDD_a"}, {"volumes", "HDD_a"}, {"ideok", "5"}})),
         Device(0, 12, "NAS-SMB1", Ready({{"smb", {{"max_protocol", "NT1"}}}})),
         Device(0, 13, "NAS-BARE", Ready({{"share_folders", {"HDD_1"}}})),
         Device(0, 14, "NAS-RO", Ready({{"smb", {{"read_only", {"HDD_1"}}}}})),
         Device(
             0, 15, "NAS-LATE",
             Ready({{"sharename", {{"value", "HDD_1"}, {"reply", "late"}, {"delay_ms", 1500}}}})),
         Device(0, 16, "NAS-USER", Ready({{"smb", {{"user", "quenby"}, {"password", "pw-7"}}}})),
         Device(0, 17, "NAS-SILENT",
                Ready({{"sharename", {{"reply", "never"}}}, {"volumes", "HDD_a"}}))}));
  }
  static void TearDownTestSuite() { delete bed_; }
  static lanbed::LanBed* bed_;
};
lanbed::LanBed* InstallLanguage::bed_ = nullptr;

TEST_F(InstallLanguage, WritesEveryFileOfEitherLayoutThenTellsTheCodePage) {
  struct Case {
    std::size_t device;
    int host;
    std::string language;
    int row;
    VolumeLayout layout;
    std::string sharename;
  };
  const Case cases[] = {
      {0, 10, "Western European", 2, VolumeLayout::Hdd1, "HDD_1"},
      {1, 11, "932", 8, VolumeLayout::HddA, "HDD_a"},
      {2, 12, "7", 7, VolumeLayout::Hdd1, "HDD_1"},        // SMB1 only
      {1, 11, "turkish", 5, VolumeLayout::HddA, "HDD_a"},  // no file; status 5 allows it
      {7, 17, "850", 2, VolumeLayout::HddA, ""},           // no share name in ten queries: HDD_a
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::size_t before = bed_->DeviceSets(c.device).size();
    const auto result = Ctl(*bed_, {"install-language", "--device", Address(c.host), "--language",
                                    c.language, "--no-wait", "--json"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const json out = json::parse(result.out);
    EXPECT_EQ(result.err, TellingNote(Address(c.host), PayloadCatalogue()[c.row].codepage) +
                              StandInNote(out["files"]));
    EXPECT_EQ(out["stand_ins"], StandInCount(out["files"]));
    EXPECT_EQ(out["installed"], true);
    EXPECT_EQ(out["confirmed"], true);
    EXPECT_EQ(out["language"], PayloadCatalogue()[c.row].text);
    EXPECT_EQ(out["codepage"], PayloadCatalogue()[c.row].codepage);
    EXPECT_EQ(out["layout"], c.layout == VolumeLayout::Hdd1 ? "HDD_1" : "HDD_a");
    EXPECT_EQ(out["sharename"], c.sharename);
    EXPECT_FALSE(out.contains("back")) << "no restart wait, no rediscovery";
    ExpectFilesOnShare(*bed_, c.device, AddOn::LanguagePack, c.row, c.layout, c.sharename,
                       out["files"]);
    EXPECT_EQ(SetsSince(*bed_, c.device, before),
              (Sets{{"access_mode", "rw"}, {"codepage", PayloadCatalogue()[c.row].codepage}}));
  }
}

TEST_F(InstallLanguage, RefusesWhatTheWindowRefusesBeforeAnythingIsSent) {
  // A language the list does not have: a usage error listing the choices.
  auto result = Ctl(*bed_, {"install-language", "--device", Address(10), "--language", "Klingon"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("4 Central European (852)"), std::string::npos) << result.err;
  // Rows 3, 4 and 5 on a device without status 5: the firmware message, nothing Set.
  const std::size_t before = bed_->DeviceSets(0).size();
  result = Ctl(*bed_, {"install-language", "--device", Address(10), "--language", "857"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, std::string("quenbyctl: ") + kFirmwareMessage + "\n");
  EXPECT_EQ(bed_->DeviceSets(0).size(), before);
}

TEST_F(InstallLanguage, AMissingSmbPasswordNamesTheVariableThatIsRead) {
  // The administrator's variable is set, the SMB login's is not, and standard input is empty.
  const std::size_t before = bed_->DeviceSets(6).size();
  const auto result = Ctl(
      *bed_,
      {"install-language", "--device", Address(16), "--language", "850", "--smb-user", "quenby"},
      {"QUENBY_PASSWORD=s3cret"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err,
            "quenbyctl: no password given: standard input ended before a line (set "
            "QUENBY_SMB_PASSWORD, or give one line; an empty line is the empty password)\n");
  EXPECT_EQ(bed_->DeviceSets(6).size(), before);
}

TEST_F(InstallLanguage, AFileThatFailsEndsWithStopAndSaysWhy) {
  // A folder where the second file of Cyrillic goes: the first is written, the second cannot be.
  std::filesystem::create_directories(bed_->DeviceShares(0) +
                                      "/HDD_1/.systemfile/.codepages/nls_cp866.ko");
  struct Case {
    std::size_t device;
    std::string language;
    std::string smb_user;  // empty: a guest
    std::string headline;  // the cause, when it is not the disk
    std::string reason;
    std::string written;
  };
  const std::string none = "no file was written";
  const std::string disk = kCheckHardDrivesMessage;
  const Case cases[] = {
      {3, "850", "", disk, "codepage.850: the folder HDD_1/.systemfile does not exist", none},
      {4, "850", "", disk,
       "codepage.850: access denied: the share HDD_1 is read-only or the folder "
       "HDD_1/.systemfile/.codepages is not writable",
       none},
      {6, "850", "quenby", "the device refused the login to its shares",
       "codepage.850: the device refused the SMB login of quenby", none},
      {6, "850", "",
       "the device refused the login to its shares as a guest; give one of its users with "
       "--smb-user NAME",
       "codepage.850: the device refused the SMB login as a guest", none},
      {0, "Cyrillic", "", disk,
       "nls_cp866.ko: ", "written before it: HDD_1/.systemfile/.codepages/codepage.866"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::size_t before = bed_->DeviceSets(c.device).size();
    std::vector<std::string> arguments{"install-language", "--device",
                                       Address(10 + static_cast<int>(c.device)), "--language",
                                       c.language};
    if (!c.smb_user.empty()) arguments.insert(arguments.end(), {"--smb-user", c.smb_user});
    const auto result = Ctl(*bed_, arguments, {"QUENBY_SMB_PASSWORD=wrong"});
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_EQ(result.err.rfind("quenbyctl: " + c.headline + "\nquenbyctl: " + c.reason, 0), 0u)
        << result.err;
    EXPECT_NE(result.err.find("quenbyctl: " + c.written + "\n"), std::string::npos) << result.err;
    EXPECT_EQ(SetsSince(*bed_, c.device, before),
              (Sets{{"access_mode", "rw"}, {"control", "stop"}}));
  }
  std::filesystem::remove(bed_->DeviceShares(0) + "/HDD_1/.systemfile/.codepages/nls_cp866.ko");
}

TEST_F(InstallLanguage, CtrlCDuringTheInstallEndsItAsAFailedFileWould) {
  // Ctrl-C while the worker waits for the late share name: no file is begun, "stop" is sent.
  const std::size_t before = bed_->DeviceSets(5).size();
  const TerminalRun run =
      OnTerminal(*bed_, {"install-language", "--device", Address(15), "--language", "850"}, {},
                 [&](const std::string&) { return bed_->DeviceSets(5).size() > before; });
  EXPECT_EQ(run.exit_code, 1) << run.shown;
  EXPECT_NE(run.shown.find("quenbyctl: the install was interrupted by Ctrl-C, and \"stop\" "
                           "sent\r\nquenbyctl: interrupted by Ctrl-C before codepage.850\r\n"
                           "quenbyctl: no file was written"),
            std::string::npos)
      << run.shown;
  EXPECT_EQ(SetsSince(*bed_, 5, before), (Sets{{"access_mode", "rw"}, {"control", "stop"}}));
  EXPECT_FALSE(std::filesystem::exists(bed_->DeviceShares(5) +
                                       "/HDD_1/.systemfile/.codepages/codepage.850"));
}

TEST_F(InstallLanguage, ADeviceThatDoesNotComeBackEndsTheRunWithTheWait) {
  // Once the wait shows, the device answers nothing more, SMB or the protocol, as while it
  // restarts; the run then ends when its wait and rediscovery do.
  const std::vector<std::vector<std::string>> gone = {
      {"add", "table", "inet", "gone"},
      {"add", "chain", "inet", "gone", "input", "{ type filter hook input priority 0; }"},
      {"add", "rule", "inet", "gone", "input", "drop"}};
  using Clock = std::chrono::steady_clock;
  Clock::time_point dropped{};
  const TerminalRun run = OnTerminal(
      *bed_, {"install-language", "--device", Address(10), "--language", "850", "--wait", "2"}, {},
      [&](const std::string& shown) {
        if (dropped == Clock::time_point{} && shown.find("restarting") != std::string::npos) {
          for (std::vector<std::string> command : gone) {
            command.insert(command.begin(),
                           {"ip", "netns", "exec", bed_->device_namespace(0), "nft"});
            EXPECT_EQ(lanbed::Run(command).exit_code, 0) << command[6];
          }
          dropped = Clock::now();
        }
        return false;
      });
  const double after = std::chrono::duration<double>(Clock::now() - dropped).count();
  lanbed::Run(
      {"ip", "netns", "exec", bed_->device_namespace(0), "nft", "delete", "table", "inet", "gone"});
  EXPECT_EQ(run.exit_code, 0) << run.shown;
  EXPECT_NE(run.shown.find("the device has not answered after the restart wait"), std::string::npos)
      << run.shown;
  // The wait (2 s) and the rediscovery, not the library's 15 s goodbye to a silent device.
  EXPECT_LT(after, 12) << "the run outlasted its result";
}

TEST_F(InstallLanguage, ShowsProgressOnATerminalAndLooksForTheDeviceAfterTheWait) {
  const TerminalRun run = OnTerminal(
      *bed_, {"install-language", "--device", Address(10), "--language", "850", "--wait", "2"});
  EXPECT_EQ(run.exit_code, 0) << run.shown;
  for (const char* shown :
       {"\r\033[Kwriting file 1 of 4, 0 bytes written: codepage.850",
        "\r\033[Kwriting file 4 of 4, ",
        "\r\033[KThe system is restarting. Please wait a moment. 2 s left",
        "\r\033[KThe system is restarting. Please wait a moment. 1 s left",
        "installed Western European (code page 850, was ", ") on 10.77.1.10: 4 files, ",
        "the device answers again at 10.77.1.10\r\n"})
    EXPECT_NE(run.shown.find(shown), std::string::npos) << shown << " in " << run.shown;

  // Without a terminal: one plain line per file. The result names the code page the device had.
  const std::string before =
      json::parse(Ctl(*bed_, {"codepage", "--device", Address(11), "--json"}).out)["codepage"];
  const auto lines = Ctl(*bed_, {"install-language", "--device", Address(11), "--language",
                                 "Western European", "--no-wait"});
  EXPECT_EQ(lines.exit_code, 0) << lines.err;
  std::string expected;
  std::size_t bytes = 0;
  for (const InstallFile& file : InstallFiles(AddOn::LanguagePack, 2, VolumeLayout::HddA, "x",
                                              VolumePath(VolumeLayout::HddA, "HDD_a", false))) {
    const std::size_t size = CarriedPayload(file.payload_type, file.id)->size();
    expected += "wrote " + Joined(file.parts) + " (" + std::to_string(size) + " bytes)\n";
    bytes += size;
  }
  EXPECT_EQ(lines.out, expected + "installed Western European (code page 850, was " + before +
                           ") on 10.77.1.11: 3 files, " + std::to_string(bytes) +
                           " bytes, onto HDD_a\n");

  // With --json, the rediscovery's verdict.
  const auto waited = Ctl(*bed_, {"install-language", "--device", Address(11), "--language", "850",
                                  "--wait", "1", "--json"});
  ASSERT_EQ(waited.exit_code, 0) << waited.err;
  const json out = json::parse(waited.out);
  EXPECT_EQ(out["back"], true);
  EXPECT_EQ(out["address"], Address(11));
  EXPECT_EQ(out["waited"], 1);
}

// Twins at one address, one on each LAN of a PC whose two interfaces share the subnet: the
// system's route to the address leaves by interface 0, whatever --iface chose.
TEST(InstallOnTwins, EveryConnectionGoesToTheDeviceOfTheInterfaceChosen) {
  json twin = Device(1, 10, "TWIN-B", Ready({{"web_page", false}}));
  twin["nasemu"]["ip"] = Address(10);
  twin["nasemu"]["gateway"] = Address(1);
  const json second = {{"lan", 1}, {"addresses", {Address(3) + "/24"}}};
  auto bed = lanbed::LanBed(
      Bed("ca-twins", 2, {PcInterface(0), second}, {Device(0, 10, "TWIN-A", Ready()), twin}));
  for (const std::size_t device : {0u, 1u})
    std::filesystem::create_directories(bed.DeviceShares(device) + "/HDD_1/.systemfile/.codepages");

  // The files cannot follow interface 1: refused before anything is Set or written.
  const auto refused = Ctl(bed, {"install-language", "--device", Address(10), "--iface", "1",
                                 "--language", "950", "--no-wait"});
  EXPECT_EQ(refused.exit_code, 2) << refused.out;
  EXPECT_NE(refused.err.find("the system's route to 10.77.1.10 leaves by 10.77.1.2, not by "
                             "10.77.1.3 where the device answered"),
            std::string::npos)
      << refused.err;
  for (const std::size_t device : {0u, 1u}) {
    EXPECT_TRUE(bed.DeviceSets(device).empty()) << device;
    EXPECT_TRUE(
        std::filesystem::is_empty(bed.DeviceShares(device) + "/HDD_1/.systemfile/.codepages"))
        << device;
  }
  // Interface 0 is the route's: the files and the Sets both reach TWIN-A.
  const auto chosen = Ctl(bed, {"install-language", "--device", Address(10), "--iface", "0",
                                "--language", "950", "--no-wait", "--json"});
  ASSERT_EQ(chosen.exit_code, 0) << chosen.err;
  ExpectFilesOnShare(bed, 0, AddOn::LanguagePack, 0, VolumeLayout::Hdd1, "HDD_1",
                     json::parse(chosen.out)["files"]);
  EXPECT_EQ(SetsSince(bed, 0, 0), (Sets{{"access_mode", "rw"}, {"codepage", "950"}}));
  EXPECT_TRUE(bed.DeviceSets(1).empty());

  // The web page check leaves by the interface chosen: TWIN-B has no page, TWIN-A has one.
  const auto web_b = Ctl(bed, {"web", "--device", Address(10), "--iface", "1"});
  EXPECT_EQ(web_b.exit_code, 1) << web_b.out;
  EXPECT_NE(web_b.err.find("quenbyctl: nothing listens at http://10.77.1.10"), std::string::npos)
      << web_b.err;
  const auto web_a = Ctl(bed, {"web", "--device", Address(10), "--iface", "0"});
  EXPECT_EQ(web_a.exit_code, 0) << web_a.err;
  EXPECT_EQ(web_a.out, "http://10.77.1.10\n");
}

TEST(InstallBitTorrent, PreChecksThenBothFilesIntoNasProgBt) {
  auto bed = lanbed::LanBed(Bed("ca-bt", 1, {PcInterface(0)},
                                {Device(0, 10, "BT-NODISK", Ready({{"ideok", "1"}})),
                                 Device(0, 11, "BT-UNFORMATTED", Ready({{"ideok", "2"}})),
                                 Device(0, 12, "BT-NOSUPPORT", Ready({{"bt_firmware", "2"}})),
                                 Device(0, 13, "BT-READY", Ready({{"ideok", "4"}}))}));
  struct Case {
    int host;
    int status;
    std::string message;
    std::string more;  // the lines after it on standard error
  };
  const Case cases[] = {
      {10, 1, kNoDiskMessage, ""},
      {11, 1, kFormatMessage,
       "quenbyctl: the device's web page, where the disk can be formatted: http://10.77.1.11\n"},
      {12, 1, kBitTorrentUnsupportedMessage, ""},
      {13, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const auto result =
        Ctl(bed, {"install-bittorrent", "--device", Address(c.host), "--no-wait", "--json"});
    EXPECT_EQ(result.exit_code, c.status) << result.err;
    const json out = json::parse(result.out);
    EXPECT_EQ(result.err, c.message.empty()
                              ? TellingNote(Address(c.host), "") + StandInNote(out["files"])
                              : "quenbyctl: " + c.message + "\n" + c.more);
    if (c.status != 0) {
      EXPECT_EQ(out["error"], c.message) << out.dump();
      EXPECT_EQ(bed.DeviceSets(static_cast<std::size_t>(c.host - 10)).size(), 0u);
      continue;
    }
    EXPECT_EQ(out["addon"], "BT");
    ExpectFilesOnShare(bed, 3, AddOn::BitTorrent, 0, VolumeLayout::Hdd1, "HDD_1", out["files"]);
    EXPECT_EQ(SetsSince(bed, 3, 0), (Sets{{"access_mode", "rw"}, {"addon", "BT"}}));
  }
  EXPECT_EQ(
      json::parse(
          Ctl(bed, {"install-bittorrent", "--device", Address(11), "--json"}).out)["web_page"],
      "http://10.77.1.11");
}

// Devices for the waits quenbyctl no longer makes, the answers it no longer takes for granted and
// the runs cut short: each device serves to one test only, as an install changes its code page.
class InstallWaits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const json never = {{"reply", "never"}};
    bed_ = new lanbed::LanBed(
        Bed("ca-wait", 1, {PcInterface(0)},
            {Device(0, 10, "FRESH-437", Ready()), Device(0, 11, "FRESH-3", Ready()),
             Device(0, 12, "NODISK", Ready({{"ideok", "1"}, {"bt_firmware", never}})),
             Device(0, 13, "STOPS",
                    Ready({{"sharename", never},
                           {"silent_sets", {"access_mode", "codepage", "control", "addon"}}})),
             Device(0, 14, "UNCONFIRMED", Ready({{"silent_sets", {"codepage", "addon"}}})),
             Device(0, 15, "SLOW", {{"ideok", never}, {"codepage", never}, {"volumes", never}}),
             Device(0, 16, "READY", Ready()),
             Device(0, 17, "RESTARTS", Ready({{"silent_sets", {"codepage"}}})),
             Device(0, 18, "TOLD-SILENT", Ready({{"silent_sets", {"codepage"}}})),
             Device(0, 19, "STALLS", Ready())}));
  }
  static void TearDownTestSuite() { delete bed_; }
  static lanbed::LanBed* bed_;
};
lanbed::LanBed* InstallWaits::bed_ = nullptr;

// A pre-check ends once its verdict is known, the language given asks the code page once, and a
// device that never answers its disk status, or stops answering after the pre-check, ends the run
// in seconds with a status of its own. Before, these took 11 s, 10 s, 66 s, 31 s, 60 s and 52 s.
TEST_F(InstallWaits, APreCheckEndsAtItsVerdictAndASilentDeviceInSeconds) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string err_begins;
    double most_seconds;
  };
  const std::string no_disk = std::string("quenbyctl: ") + kNoDiskMessage + "\n";
  const Case cases[] = {
      {"a factory-fresh device: code page 437",
       {"install-language", "--device", Address(10), "--language", "Western European", "--no-wait",
        "--json"},
       0,
       "",
       6},
      {"Central European on disk status 3",
       {"install-language", "--device", Address(11), "--language", "Central European"},
       1,
       std::string("quenbyctl: ") + kFirmwareMessage + "\n",
       6},
      {"no disk, the support query unanswered",
       {"install-bittorrent", "--device", Address(12), "--no-wait"},
       1,
       no_disk,
       6},
      {"the disk status never answered: the language pack",
       {"install-language", "--device", Address(15), "--language", "850", "--no-wait"},
       4,
       "quenbyctl: the device did not answer QueryIdeok (its disk status)\n",
       8},
      {"the disk status never answered: BitTorrent",
       {"install-bittorrent", "--device", Address(15), "--no-wait"},
       4,
       "quenbyctl: the device did not answer QueryIdeok (its disk status)\n",
       8},
      {"silent after the pre-check",
       {"install-language", "--device", Address(13), "--language", "850", "--no-wait"},
       4,
       "quenbyctl: the device stopped answering\nquenbyctl: no answer to the write access "
       "(SetAccessMode) nor to the share-name query since the pre-check\nquenbyctl: no file was "
       "written\n",
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lanbed::CommandResult result;
    const double seconds = SecondsOf([&] { result = Ctl(*bed_, c.arguments); });
    EXPECT_EQ(result.exit_code, c.status) << result.err;
    EXPECT_EQ(result.err.rfind(c.err_begins, 0), 0u) << result.err;
    EXPECT_LT(seconds, c.most_seconds);
  }
  // Never "not supported" for a silent device: with --json its own marks.
  for (const char* command : {"install-language", "install-bittorrent"}) {
    std::vector<std::string> arguments{command, "--device", Address(15), "--no-wait", "--json"};
    if (command == std::string("install-language"))
      arguments.insert(arguments.end(), {"--language", "850"});
    const auto silent = Ctl(*bed_, arguments);
    EXPECT_EQ(silent.exit_code, 4) << silent.err;
    EXPECT_EQ(json::parse(silent.out, nullptr, false),
              (json{{"error", "the device did not answer QueryIdeok (its disk status)"},
                    {"device", Address(15)},
                    {"no_answer", true},
                    {"asked", "QueryIdeok"}}))
        << silent.out;
  }
  EXPECT_TRUE(bed_->DeviceSets(5).empty()) << "nothing Set on a silent device";
  // The code page the fresh device had is reported, and it is told the new one.
  const json fresh = json::parse(Ctl(*bed_, {"install-language", "--device", Address(10),
                                             "--language", "932", "--no-wait", "--json"})
                                     .out);
  EXPECT_EQ(fresh["codepage_before"], "850") << "the first install's code page";
  // The write access, sent again as it went unanswered, then "stop"; no code page.
  const Sets stops = SetsSince(*bed_, 3, 0);
  ASSERT_FALSE(stops.empty());
  EXPECT_EQ(stops.back(), (std::pair<std::string, std::string>{"control", "stop"}));
  EXPECT_TRUE(std::all_of(stops.begin(), stops.end() - 1,
                          [](const auto& set) { return set.first == "access_mode"; }));
  EXPECT_TRUE(bed_->DeviceSets(1).empty()) << "nothing Set on a refused row";
}

// A Set that got no answer is no confirmed install: the silence's status and said so, unless the
// device is seen restarting during the wait (silent at two looks in a row, answering again).
TEST_F(InstallWaits, AnUnconfirmedInstallIsNotReportedDone) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string said;
    bool watched;
  };
  const Case cases[] = {
      {"the code page unanswered",
       {"install-language", "--device", Address(14), "--language", "850", "--no-wait", "--json"},
       "quenbyctl: the device did not answer SetCodepage (its new code page)\n",
       false},
      {"the add-on unanswered",
       {"install-bittorrent", "--device", Address(14), "--no-wait", "--json"},
       "quenbyctl: the device did not answer NotifyAddOn (the add-on installed)\n",
       false},
      {"not seen restarting in the wait",
       {"install-language", "--device", Address(14), "--language", "850", "--wait", "3", "--json"},
       "quenbyctl: the device did not answer SetCodepage (its new code page) and was not seen "
       "restarting\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = Ctl(*bed_, c.arguments);
    EXPECT_EQ(result.exit_code, 4) << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    const json out = json::parse(result.out);
    EXPECT_EQ(out["no_answer"], true);
    EXPECT_EQ(out["installed"], false);
    EXPECT_EQ(out["told"], true);
    EXPECT_EQ(out["confirmed"], false);
    EXPECT_EQ(out["restart_seen"], c.watched ? json(false) : json());
    EXPECT_FALSE(out["files"].empty());
  }

  // Silent from just after the code page Set for 5 s: the wait's looks every 2 s miss it twice in
  // a row, then hear it: a restart.
  const std::string table = "inet quenby_restart";
  const auto nft = [&](const std::string& command) {
    lanbed::Run({"ip", "netns", "exec", bed_->device_namespace(7), "nft", command});
  };
  std::thread restart([&] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (SetsSince(*bed_, 7, 0).size() < 2 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    nft("add table " + table);
    nft("add chain " + table + " output { type filter hook output priority 0; }");
    nft("add rule " + table + " output udp sport 13579 drop");
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    nft("delete table " + table);
  });
  const auto seen = Ctl(*bed_, {"install-language", "--device", Address(17), "--language", "850",
                                "--wait", "9", "--json"});
  restart.join();
  EXPECT_EQ(seen.exit_code, 0) << seen.err;
  const json out = json::parse(seen.out);
  EXPECT_EQ(out["installed"], true);
  EXPECT_EQ(out["confirmed"], false);
  EXPECT_EQ(out["restart_seen"], true);
  EXPECT_EQ(out["back"], true);
}

// --timeout after the device was told cuts the wait, and the install is reported done.
TEST_F(InstallWaits, TheTimeoutAfterTheDeviceWasToldCutsOnlyTheWait) {
  const auto as_json = Ctl(*bed_, {"--timeout", "6", "install-language", "--device", Address(16),
                                   "--language", "850", "--wait", "30", "--json"});
  EXPECT_EQ(as_json.exit_code, 0) << as_json.err;
  const json out = json::parse(as_json.out);
  EXPECT_EQ(out["installed"], true);
  EXPECT_EQ(out["wait_cut"], true);
  EXPECT_EQ(out["cut_by"], "the timeout");
  EXPECT_LT(out["waited"], 6);
  EXPECT_EQ(SetsSince(*bed_, 6, 0), (Sets{{"access_mode", "rw"}, {"codepage", "850"}}));

  const auto text = Ctl(*bed_, {"--timeout", "6", "install-language", "--device", Address(16),
                                "--language", "850", "--wait", "30"});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("installed Western European (code page 850, was 850) on 10.77.1.16: "),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("the restart wait was cut short by the timeout after "),
            std::string::npos)
      << text.out;
}

// Ctrl-C outside the worker's files: with --json the object of what is known and the
// interruption, status 130; a restart wait cut by Ctrl-C is said in text too.
TEST_F(InstallWaits, CtrlCStillTellsWhatIsKnown) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    json expected;  // the fields of the object that must be as given
  };
  const Case cases[] = {
      {"in the pre-check",
       {"install-language", "--device", Address(15), "--language", "850", "--json"},
       {{"error", "interrupted by Ctrl-C"},
        {"interrupted", true},
        {"device", Address(15)},
        {"addon", "language pack"},
        {"installed", false},
        {"files", json::array()}}},
      {"a query",
       {"volumes", "--device", Address(15), "--json"},
       {{"error", "interrupted by Ctrl-C"}, {"interrupted", true}, {"device", Address(15)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    const TerminalRun run = OnTerminal(*bed_, c.arguments, {}, [&](const std::string&) {
      return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1200);
    });
    EXPECT_EQ(run.exit_code, 130) << run.shown;
    const std::size_t brace = run.shown.find('{');
    ASSERT_NE(brace, std::string::npos) << run.shown;
    const json out =
        json::parse(run.shown.substr(brace, run.shown.find('\n', brace) - brace), nullptr, false);
    for (const auto& [field, value] : c.expected.items())
      EXPECT_EQ(out[field], value) << field << " in " << run.shown;
  }

  const TerminalRun cut = OnTerminal(
      *bed_, {"install-language", "--device", Address(16), "--language", "850", "--wait", "30"}, {},
      [](const std::string& shown) { return shown.find("28 s left") != std::string::npos; });
  EXPECT_EQ(cut.exit_code, 0) << cut.shown;
  EXPECT_NE(cut.shown.find("the device answers again at 10.77.1.16 (the restart wait was cut "
                           "short by Ctrl-C after "),
            std::string::npos)
      << cut.shown;
}

// Ctrl-C while the device is told (its SetCodepage unanswered) ends the run at once: the restart
// wait that follows is not begun, and the result says that the code page was sent.
TEST_F(InstallWaits, CtrlCWhileTheDeviceIsToldSkipsTheRestartWait) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point pressed{};
  const TerminalRun run = OnTerminal(
      *bed_, {"install-language", "--device", Address(18), "--language", "850", "--wait", "30"}, {},
      [&](const std::string&) {
        const Sets sets = SetsSince(*bed_, 8, 0);
        if (sets.empty() || sets.back().first != "codepage") return false;
        pressed = Clock::now();
        return true;
      });
  const double after = std::chrono::duration<double>(Clock::now() - pressed).count();
  EXPECT_EQ(run.exit_code, 130) << run.shown;
  EXPECT_NE(run.shown.find("telling 10.77.1.18 the code page 850 (SetCodepage); waiting at most "
                           "1.1 s for its answer, then 30 s while it restarts"),
            std::string::npos)
      << run.shown;
  EXPECT_NE(run.shown.find("the code page was sent (SetCodepage); the device may be restarting "
                           "at 10.77.1.18"),
            std::string::npos)
      << run.shown;
  EXPECT_EQ(run.shown.find("s left"), std::string::npos) << "the wait began: " << run.shown;
  EXPECT_LT(after, 10) << "the run outlasted Ctrl-C: " << run.shown;
}

// Ctrl-C while a file goes to a device whose shares stopped taking data: the connection is ended
// at once rather than after the 15 s request limit, the file is named as maybe half-written and
// "stop" is sent.
TEST_F(InstallWaits, CtrlCDuringAStalledWriteEndsItAtOnce) {
  // The device takes the small requests (the login, the small files) but no packet of a large
  // write: the last file, 131 KB, stalls.
  const auto nft = [&](const std::string& command) {
    lanbed::Run({"ip", "netns", "exec", bed_->device_namespace(9), "nft", command});
  };
  nft("add table inet stall");
  nft("add chain inet stall input { type filter hook input priority 0; }");
  nft("add rule inet stall input tcp dport 445 meta length > 1000 drop");
  using Clock = std::chrono::steady_clock;
  Clock::time_point pressed{};
  const TerminalRun run = OnTerminal(
      *bed_, {"install-language", "--device", Address(19), "--language", "850", "--wait", "1"}, {},
      [&](const std::string& shown) {
        if (shown.find("writing file 4 of 4") == std::string::npos) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the write stalled
        pressed = Clock::now();
        return true;
      });
  const double after = std::chrono::duration<double>(Clock::now() - pressed).count();
  nft("delete table inet stall");
  EXPECT_EQ(run.exit_code, 1) << run.shown;
  EXPECT_NE(run.shown.find("quenbyctl: the install was interrupted by Ctrl-C, and \"stop\" sent"),
            std::string::npos)
      << run.shown;
  EXPECT_NE(run.shown.find("HDD_1/.systemfile/.codepages/unicode_map.850 may be left "
                           "half-written"),
            std::string::npos)
      << run.shown;
  EXPECT_EQ(SetsSince(*bed_, 9, 0).back(),
            (std::pair<std::string, std::string>{"control", "stop"}));
  // Before, 13 s: the request limit of the stalled write, then the library's goodbye.
  EXPECT_LT(after, 8) << run.shown;
}

}  // namespace
}  // namespace quenby::test
