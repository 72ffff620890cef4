// The add-on installer under Wine on an emulated LAN: the Language and BitTorrent flows reached
// through their hidden buttons' commands, the device's answers, the files on its shares, and the
// restart wait.
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <tuple>

#include "install/payload_catalogue.h"

#include "resources/resource_ids.h"
#include "tests/gui/launch_folder.h"
#include "tests/gui/unc_shares.h"
#include "tests/gui/window_fixture.h"
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

using std::chrono::steady_clock;

// Message boxes without a caption of their own get the program's name.
const std::string kPlain = "quenby_fake_drives\t";
const std::vector<std::string> kFast = {"QUENBY_FAST_ADD_ONS=1"};

// The Sets the device took, as "field=value".
std::vector<std::string> SetsOf(const lanbed::LanBed& bed, std::size_t device) {
  std::vector<std::string> sets;
  for (const json& set : bed.DeviceSets(device))
    sets.push_back(set["field"].get<std::string>() + "=" + set["value"].get<std::string>());
  return sets;
}

// The payloads quenby carries, by id: the files its resource script packs.
std::map<int, std::string> PayloadBytes() {
  const std::string script =
      lanbed::ReadFile(lanbed::ProgramFolder() + "/../build/win32/resources/payloads/payloads.rc");
  std::map<int, std::string> payloads;
  for (const std::string& line : Lines(script)) {
    // ID TYPE "PATH"
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        open == std::string::npos || close == open)
      continue;
    payloads[std::stoi(line)] = lanbed::ReadFile(line.substr(open + 1, close - open - 1));
  }
  return payloads;
}

// Each file of the list under `folder` holds its payload's bytes, and they were written in the
// list's order.
void ExpectFiles(const std::string& folder, std::span<const PayloadFile> files) {
  static const std::map<int, std::string> payloads = PayloadBytes();
  auto previous = std::filesystem::file_time_type::min();
  for (const PayloadFile& file : files) {
    const std::string path = folder + "/" + file.name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(lanbed::ReadFile(path) == payloads.at(file.id)) << path;
    const auto written = std::filesystem::last_write_time(path);
    EXPECT_GE(written, previous) << path;
    previous = written;
  }
}

std::size_t FilesIn(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.is_regular_file() ? 1 : 0;
  return count;
}

// Runs the Language flow on `device` and OK on the row it selects; returns that row.
std::string InstallLanguage(Window& window, const std::string& device) {
  window.ChooseDevice(device);
  window.Drive({"post-command 1022"});
  const std::string selected = Lines(window.Drive({"modal 60 1022", "combo 1022"})).at(1);
  window.Drive({"modal 10", "press 1", "back"});
  return selected;
}

// Waits for the restart dialog and until it has gone, and for the main window's refresh after it.
void SitOutRestart(Window& window) {
  window.Drive({"modal 120 1023", "progress 1023", "gone 120", "back", "list 1000"});
}

json Disk(const char* ideok, const char* codepage = "850") {
  return {{"ideok", ideok}, {"codepage", codepage}, {"volumes", "HDD_1"}, {"sharename", "HDD_1"}};
}

TEST(AddOns, LanguageDialogClosesOnADiskItCannotUse) {
  lanbed::LanBed bed(Bed("gui-lang-status", 1, {PcInterface(0)},
                         {Device(0, 10, "NODISK", Disk("1")), Device(0, 11, "UNICODE", Disk("4")),
                          Device(0, 12, "OLDFIRM", Disk("7"))}));
  Window window(bed, WindowSetup{.environment = kFast});
  window.Drive({"post-command 1022"});
  EXPECT_EQ(window.AnswerMessageBox(120), "Error\tPlease select a device.\tstop");

  const std::pair<const char*, std::string> cases[] = {
      {"NODISK",
       "No hard drives were detected.\\nPlease verify that the hard drives are properly connected "
       "before continuing."},
      {"UNICODE", "This device supports Unicode."},
      {"OLDFIRM", "Multi-language options are not supported on this device."},
  };
  for (const auto& [device, text] : cases) {
    SCOPED_TRACE(device);
    window.ChooseDevice(device);
    window.Drive({"post-command 1022"});
    EXPECT_EQ(window.AnswerMessageBox(120), kPlain + text + "\tnone");
    // Nothing installed, nothing refreshed: the device is still chosen.
    EXPECT_TRUE(window.AnyDeviceSelected());
    EXPECT_EQ(window.Address(IDC_IP_ADDRESS).substr(0, 8), "10.77.1.");
  }
  for (std::size_t device = 0; device < 3; ++device) EXPECT_TRUE(SetsOf(bed, device).empty());
}

TEST(AddOns, LanguageDialogSelectsTheDevicesCodepageAndRefusesWhatItsFirmwareLacks) {
  lanbed::LanBed bed(
      Bed("gui-lang-choice", 1, {PcInterface(0)},
          {Device(0, 10, "TURKISH3", Disk("3", "857")), Device(0, 11, "US", Disk("3", "437"))}));
  Window window(bed, WindowSetup{.environment = kFast});
  const std::string firmware =
      kPlain +
      "This codepage does not supported in this firmware.\\nPlease download the latest firmware "
      "from the support link.\tnone";

  window.ChooseDevice("US");
  window.Drive({"post-command 1022"});
  const auto combo = Lines(window.Drive({"modal 60", "combo 1022"}));
  EXPECT_EQ(combo.at(1), "items 9 selected 2");  // "Western European" for any other code page
  EXPECT_EQ(combo.at(2), "Traditional Chinese");
  EXPECT_EQ(combo.at(10), "Japanese SJIS");
  window.Drive({"modal 10", "press 2", "back"});  // Cancel: nothing refreshed
  EXPECT_TRUE(window.AnyDeviceSelected());

  window.ChooseDevice("TURKISH3");
  window.Drive({"post-command 1022"});
  EXPECT_EQ(Lines(window.Drive({"modal 60", "combo 1022"})).at(1), "items 9 selected 5");
  // OK refuses it and the dialog stays; so does a choice of another such row.
  window.Drive({"modal 10", "post-click 1"});
  EXPECT_EQ(Lines(window.Drive({"box 30", "msgbox", "press 1"})).at(1), firmware);
  window.Drive({"modal 10", "select-combo 1022 4"});
  EXPECT_EQ(Lines(window.Drive({"box 30", "msgbox", "press 1"})).at(1), firmware);
  EXPECT_EQ(Lines(window.Drive({"modal 10", "caption", "key 0 escape", "back"})).at(1), "");
  EXPECT_TRUE(window.AnyDeviceSelected());
  EXPECT_TRUE(SetsOf(bed, 0).empty());
}

// One flow with the real waits: status 5 takes rows 3 to 5 too, so the device's Turkish is
// installed (no file, only the code page), and the restart dialog holds for its 90 seconds.
TEST(AddOns, TurkishOnANewerFirmwareThenTheRestartWait) {
  lanbed::LanBed bed(
      Bed("gui-lang-turkish", 1, {PcInterface(0)}, {Device(0, 10, "TURKISH5", Disk("5", "857"))}));
  Window window(bed);
  window.ChooseDevice("TURKISH5");
  window.Drive({"post-command 1022"});
  EXPECT_EQ(Lines(window.Drive({"modal 60", "combo 1022"})).at(1), "items 9 selected 5");
  window.Drive({"modal 10", "press 1", "back"});
  // "Loading....." until the worker has run, Enter and Esc ignored.
  const std::string install =
      window.Drive({"modal 60", "key 0 enter", "key 0 escape", "statics", "gone 60", "back"});
  EXPECT_NE(install.find("Loading....."), std::string::npos) << install;
  EXPECT_NE(install.find("Doing so may physically damage this device."), std::string::npos);

  const auto restart = Lines(window.Drive({"modal 60", "caption", "progress 1023"}));
  const auto opened = steady_clock::now();
  EXPECT_EQ(restart.at(1), "");
  int first = 0, low = 0, high = 0;
  std::sscanf(restart.at(2).c_str(), "position %d range %d %d", &first, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 100);
  EXPECT_LE(first, 3);  // from 1 of 100
  EXPECT_EQ(SetsOf(bed, 0), (std::vector<std::string>{"access_mode=rw", "codepage=857"}));
  // Enter, Esc and the close command leave it open.
  window.Drive({"modal 10", "key 0 enter", "key 0 escape", "syscommand 61536", "close"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(Lines(window.Drive({"modal 10", "exists"})).at(1), "yes");
  // The bar fills to 100 shortly before the dialog closes itself.
  int position = 0;
  auto full_at = steady_clock::duration::max();
  while (position < 100 && steady_clock::now() - opened < std::chrono::seconds(100)) {
    const auto read = window.session().Drive({"main 10", "modal 1", "progress 1023"});
    if (read.exit_code != 0) break;  // closed
    std::sscanf(Lines(read.out).at(2).c_str(), "position %d", &position);
    if (position == 100) full_at = steady_clock::now() - opened;
    std::this_thread::sleep_for(std::chrono::milliseconds(position < 95 ? 3000 : 200));
  }
  EXPECT_EQ(position, 100);
  EXPECT_GT(full_at, std::chrono::seconds(85));
  window.Drive({"modal 10", "gone 30", "back", "list 1000"});
  const auto waited = steady_clock::now() - opened;
  EXPECT_GE(waited, std::chrono::seconds(88));
  EXPECT_FALSE(window.AnyDeviceSelected());  // refreshed, no device chosen
  EXPECT_EQ(window.List(IDC_DEVICE_LIST).size(), 1u);
}

// Both flows send the user to the device's web page to format its disk, and change nothing else.
TEST(AddOns, AnUnformattedDiskOpensTheDevicesWebPage) {
  lanbed::LanBed bed(Bed("gui-addon-format", 1, {PcInterface(0)},
                         {Device(0, 10, "UNFORMATTED", {{"ideok", "2"}, {"bt_firmware", "1"}})}));
  LaunchFolder folder(bed);
  Window window(bed, WindowSetup{.program = folder.program(),
                                 .environment = {kFast.at(0), folder.LogSetting()}});
  window.ChooseDevice("UNFORMATTED");
  const std::string page = "explorer.exe\texplorer http://10.77.1.10";
  for (const char* button : {"1022", "1025"}) {
    SCOPED_TRACE(button);
    window.Drive({std::string("post-command ") + button});
    EXPECT_EQ(window.AnswerMessageBox(120), kPlain + "Please format hard drive.\tnone");
    EXPECT_TRUE(window.AnyDeviceSelected());
  }
  EXPECT_EQ(folder.WaitLaunches(2), (std::vector<std::string>{page, page}));
  EXPECT_TRUE(SetsOf(bed, 0).empty());
}

TEST(AddOns, LanguagePackFilesForEachLayout) {
  json lower = Disk("3", "866");
  lower["volumes"] = lower["sharename"] = "hdd_1";
  json old = Disk("3", "850");
  old["volumes"] = old["sharename"] = "HDD_a";
  json silent = Disk("3", "936");
  silent["sharename"] = {{"reply", "never"}};
  silent["volumes"] = "HDD_a";
  lanbed::LanBed bed(
      Bed("gui-lang-files", 1, {PcInterface(0)},
          {Device(0, 10, "CYRILLIC", Disk("3", "866")), Device(0, 11, "LOWER", lower),
           Device(0, 12, "OLDBOX", old), Device(0, 13, "NONAME", silent)}));
  std::vector<std::unique_ptr<UncShares>> shares;
  for (std::size_t i = 0; i < 4; ++i)
    shares.push_back(std::make_unique<UncShares>(bed, i, "10.77.1." + std::to_string(10 + i)));
  Window window(bed, WindowSetup{.environment = kFast});
  const auto catalogue = PayloadCatalogue();

  struct Case {
    const char* device;
    std::size_t index;
    const char* selected;
    int row;
    VolumeLayout layout;
    const char* folder;
    const char* codepage;
  };
  const Case cases[] = {
      {"CYRILLIC", 0, "items 9 selected 7", 7, VolumeLayout::Hdd1, "HDD_1/.systemfile/.codepages",
       "866"},
      // The language path keeps the share name's case as the device wrote it.
      {"LOWER", 1, "items 9 selected 7", 7, VolumeLayout::Hdd1, "hdd_1/.systemfile/.codepages",
       "866"},
      {"OLDBOX", 2, "items 9 selected 2", 2, VolumeLayout::HddA, "HDD_a/.codepages", "850"},
      // No share name at all: taken as HDD_a.
      {"NONAME", 3, "items 9 selected 1", 1, VolumeLayout::HddA, "HDD_a/.codepages", "936"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    EXPECT_EQ(InstallLanguage(window, c.device), c.selected);
    SitOutRestart(window);
    EXPECT_FALSE(window.AnyDeviceSelected());
    const auto files = catalogue[static_cast<std::size_t>(c.row)].Files(c.layout);
    const std::string folder = bed.DeviceShares(c.index) + "/" + c.folder;
    ExpectFiles(folder, files);
    EXPECT_EQ(FilesIn(folder), files.size());
    EXPECT_EQ(SetsOf(bed, c.index),
              (std::vector<std::string>{"access_mode=rw", std::string("codepage=") + c.codepage}));
  }
  EXPECT_EQ(FilesIn(bed.DeviceShares(0) + "/HDD_1/.systemfile/.codepages"), 7u);
  EXPECT_EQ(FilesIn(bed.DeviceShares(2) + "/HDD_a/.codepages"), 3u);
}

// The third Cyrillic file cannot be written (a folder holds its name): the first two stay, the
// device is told "stop" and no code page, and the Language dialog asks again.
TEST(AddOns, AFailedFileStopsTheInstallation) {
  json disk = Disk("3", "866");
  disk["share_folders"] = {"HDD_1/Nas_Prog/BT", "HDD_1/.systemfile/.codepages/nls_koi8-r.ko"};
  json bt = {{"ideok", "3"},
             {"bt_firmware", "1"},
             {"volumes", "HDD_1"},
             {"sharename", "HDD_1"},
             {"share_folders", {"HDD_1/.systemfile/.codepages", "HDD_1/Nas_Prog/BT/bt"}}};
  lanbed::LanBed bed(Bed("gui-lang-fail", 1, {PcInterface(0)},
                         {Device(0, 10, "CYRILLIC", disk), Device(0, 11, "STALEBT", bt)}));
  UncShares shares(bed, 0, "10.77.1.10");
  UncShares bt_shares(bed, 1, "10.77.1.11");
  Window window(bed, WindowSetup{.environment = kFast});

  EXPECT_EQ(InstallLanguage(window, "CYRILLIC"), "items 9 selected 7");
  EXPECT_EQ(window.AnswerMessageBox(120), kPlain + "Please check hard drives.\tnone");
  const std::string folder = bed.DeviceShares(0) + "/HDD_1/.systemfile/.codepages";
  ExpectFiles(folder, PayloadCatalogue()[7].Files(VolumeLayout::Hdd1).first(2));
  EXPECT_EQ(FilesIn(folder), 2u);
  EXPECT_EQ(SetsOf(bed, 0), (std::vector<std::string>{"access_mode=rw", "control=stop"}));
  // Asked again: the device's code page selected once more; Cancel ends the flow unrefreshed.
  EXPECT_EQ(Lines(window.Drive({"modal 60 1022", "combo 1022"})).at(1), "items 9 selected 7");
  window.Drive({"modal 10", "press 2", "back"});
  EXPECT_TRUE(window.AnyDeviceSelected());

  // A BitTorrent destination that cannot be replaced fails the first file; the second is not
  // tried and the staging file is gone.
  window.ChooseDevice("STALEBT");
  window.Drive({"post-command 1025"});
  EXPECT_EQ(window.AnswerMessageBox(120), kPlain + "Please check hard drives.\tnone");
  EXPECT_FALSE(std::filesystem::exists(bed.DeviceShares(1) + "/HDD_1/Nas_Prog/BT/revivd"));
  EXPECT_EQ(SetsOf(bed, 1), (std::vector<std::string>{"access_mode=rw", "control=stop"}));
  const std::string staging = TestWinePrefix() + "/drive_c/bt";
  EXPECT_FALSE(std::filesystem::exists(staging + "/bt"));
  std::filesystem::remove_all(staging);
}

// A share name that names no layout after ten queries writes nothing and counts as a failed
// copy: "stop", the message, and the Language dialog asks again. A name too long for its field
// (25 characters) is such a name too, not the silence that is taken as HDD_a, although that
// device has an HDD_a the files would fit on.
TEST(AddOns, AShareNameWithoutALayoutFailsTheLanguagePack) {
  json foo = Disk("3", "866");
  foo["sharename"] = "FOO";
  json long_name = Disk("3", "850");
  long_name["volumes"] = "HDD_a";
  long_name["sharename"] = "HDD_a" + std::string(20, 'x');
  lanbed::LanBed bed(Bed("gui-lang-noname", 1, {PcInterface(0)},
                         {Device(0, 10, "FOO", foo), Device(0, 11, "LONGNAME", long_name)}));
  UncShares foo_shares(bed, 0, "10.77.1.10");
  UncShares long_shares(bed, 1, "10.77.1.11");
  Window window(bed, WindowSetup{.environment = kFast});

  const std::tuple<const char*, std::size_t, const char*, const char*> cases[] = {
      {"FOO", 0, "items 9 selected 7", "HDD_1/.systemfile/.codepages"},
      {"LONGNAME", 1, "items 9 selected 2", "HDD_a/.codepages"},
  };
  for (const auto& [device, index, selected, folder] : cases) {
    SCOPED_TRACE(device);
    EXPECT_EQ(InstallLanguage(window, device), selected);
    EXPECT_EQ(window.AnswerMessageBox(120), kPlain + "Please check hard drives.\tnone");
    EXPECT_EQ(Lines(window.Drive({"modal 60 1022", "combo 1022"})).at(1), selected);
    window.Drive({"modal 10", "press 2", "back"});
    EXPECT_EQ(FilesIn(bed.DeviceShares(index) + "/" + folder), 0u);
    EXPECT_EQ(SetsOf(bed, index), (std::vector<std::string>{"access_mode=rw", "control=stop"}));
  }
}

// The BitTorrent flow on a device whose share name names no layout, after a flow that was
// abandoned (so the button does not clear the mode itself): nothing is written, and the next
// Language OK installs the language pack, not the BitTorrent package.
TEST(AddOns, AShareNameWithoutALayoutFailsBitTorrentAndEndsItsMode) {
  json foo = {{"ideok", "3"},
              {"bt_firmware", "1"},
              {"codepage", "850"},
              {"volumes", "HDD_1"},
              {"sharename", "FOO"}};
  lanbed::LanBed bed(Bed("gui-bt-noname", 1, {PcInterface(0)},
                         {Device(0, 10, "FOO", foo), Device(0, 11, "WESTERN", Disk("3", "850"))}));
  UncShares foo_shares(bed, 0, "10.77.1.10");
  UncShares western_shares(bed, 1, "10.77.1.11");
  Window window(bed, WindowSetup{.environment = kFast});

  window.ChooseDevice("FOO");
  window.Drive({"post-command 1022"});
  window.Drive({"modal 60 1022", "press 2", "back"});  // Cancel: the flow is abandoned
  window.Drive({"post-command 1025"});
  EXPECT_EQ(window.AnswerMessageBox(120), kPlain + "Please check hard drives.\tnone");
  EXPECT_FALSE(std::filesystem::exists(bed.DeviceShares(0) + "/HDD_1/Nas_Prog/BT/bt"));
  EXPECT_EQ(SetsOf(bed, 0), (std::vector<std::string>{"access_mode=rw", "control=stop"}));

  EXPECT_EQ(InstallLanguage(window, "WESTERN"), "items 9 selected 2");
  SitOutRestart(window);
  const auto files = PayloadCatalogue()[2].Files(VolumeLayout::Hdd1);
  const std::string folder = bed.DeviceShares(1) + "/HDD_1/.systemfile/.codepages";
  ExpectFiles(folder, files);
  EXPECT_EQ(FilesIn(folder), files.size());
  EXPECT_EQ(FilesIn(bed.DeviceShares(1) + "/HDD_1/Nas_Prog/BT"), 0u);
  EXPECT_EQ(SetsOf(bed, 1), (std::vector<std::string>{"access_mode=rw", "codepage=850"}));
}

// The BitTorrent flow with the real waits: a Unicode disk (status 4) counts as ready, support
// comes after two answers of 0, both files arrive byte for byte, the device is told "BT", and
// after the restart wait the staging folder is gone and the list refreshed.
TEST(AddOns, BitTorrentPackageInstallsOnADeviceThatBecomesReady) {
  lanbed::LanBed bed(Bed("gui-bt-install", 1, {PcInterface(0)},
                         {Device(0, 10, "TORRENT",
                                 {{"ideok", "4"},
                                  {"bt_firmware", {{"value", "0"}, {"times", 2}, {"then", "1"}}},
                                  {"volumes", "HDD_1"},
                                  {"sharename", "HDD_1"}})}));
  UncShares shares(bed, 0, "10.77.1.10");
  Window window(bed);
  window.ChooseDevice("TORRENT");
  window.Drive({"post-command 1025"});
  SitOutRestart(window);
  EXPECT_FALSE(window.AnyDeviceSelected());
  const std::string folder = bed.DeviceShares(0) + "/HDD_1/Nas_Prog/BT";
  static const std::map<int, std::string> payloads = PayloadBytes();
  EXPECT_TRUE(lanbed::ReadFile(folder + "/bt") == payloads.at(215));
  EXPECT_TRUE(lanbed::ReadFile(folder + "/revivd") == payloads.at(220));
  EXPECT_TRUE(lanbed::ReadFile(folder + "/revivd") ==
              lanbed::ReadFile(lanbed::ProgramFolder() + "/../arm/revivd"));
  EXPECT_EQ(SetsOf(bed, 0), (std::vector<std::string>{"access_mode=rw", "addon=BT"}));
  EXPECT_FALSE(std::filesystem::exists(TestWinePrefix() + "/drive_c/bt"));
}

TEST(AddOns, BitTorrentPreCheck) {
  lanbed::LanBed bed(Bed("gui-bt-check", 1, {PcInterface(0)},
                         {Device(0, 10, "NOBT", {{"ideok", "3"}, {"bt_firmware", "2"}}),
                          Device(0, 11, "UNFORMATTED", {{"ideok", "1"}, {"bt_firmware", "1"}})}));
  Window window(bed, WindowSetup{.environment = kFast});
  window.Drive({"post-command 1025"});
  EXPECT_EQ(window.AnswerMessageBox(120), "Error\tPlease select a device.\tstop");
  window.ChooseDevice("NOBT");
  window.Drive({"post-command 1025"});
  EXPECT_EQ(window.AnswerMessageBox(120),
            kPlain + "BitTorrent does not supported on this device now.\tnone");
  window.ChooseDevice("UNFORMATTED");
  window.Drive({"post-command 1025"});
  EXPECT_EQ(window.AnswerMessageBox(120),
            kPlain +
                "No hard drives were detected.\\nPlease verify that the hard drives are properly "
                "connected before continuing.\tnone");
  EXPECT_TRUE(window.AnyDeviceSelected());
  EXPECT_TRUE(SetsOf(bed, 0).empty());
}

}  // namespace
}  // namespace quenby::test
