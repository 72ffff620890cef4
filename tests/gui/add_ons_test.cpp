// The add-on installer under Wine on an emulated LAN: the Language and BitTorrent flows reached
// through their hidden buttons' commands, the device's answers, the files on its shares, and the
// restart wait.
#include <chrono>
#include <thread>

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

int RowOf(Window& window, const std::string& name) {
  const auto rows = window.List(IDC_DEVICE_LIST);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].cells.at(0) == name) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no row " << name;
  return 0;
}

void Choose(Window& window, const std::string& name) {
  window.Drive({"click-row 1000 " + std::to_string(RowOf(window, name))});
}

bool AnyRowSelected(Window& window) {
  for (const ListRow& row : window.List(IDC_DEVICE_LIST))
    if (row.selected) return true;
  return false;
}

// OK on the message box that is open now; it as "caption<TAB>text<TAB>icon".
std::string AnswerBox(Window& window) {
  return Lines(window.Drive({"modal 60", "msgbox", "press 1", "back"})).at(1);
}

// The Sets the device took, as "field=value".
std::vector<std::string> SetsOf(const lanbed::LanBed& bed, std::size_t device) {
  std::vector<std::string> sets;
  for (const json& set : bed.DeviceSets(device))
    sets.push_back(set["field"].get<std::string>() + "=" + set["value"].get<std::string>());
  return sets;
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
  EXPECT_EQ(AnswerBox(window), "Error\tPlease select a device.\tstop");

  const std::pair<const char*, std::string> cases[] = {
      {"NODISK",
       "No hard drives were detected.\\nPlease verify that the hard drives are properly connected "
       "before continuing."},
      {"UNICODE", "This device supports Unicode."},
      {"OLDFIRM", "Multi-language options are not supported on this device."},
  };
  for (const auto& [device, text] : cases) {
    SCOPED_TRACE(device);
    Choose(window, device);
    window.Drive({"post-command 1022"});
    EXPECT_EQ(AnswerBox(window), kPlain + text + "\tnone");
    // Nothing installed, nothing refreshed: the device is still chosen.
    EXPECT_TRUE(AnyRowSelected(window));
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

  Choose(window, "US");
  window.Drive({"post-command 1022"});
  const auto combo = Lines(window.Drive({"modal 60", "combo 1022"}));
  EXPECT_EQ(combo.at(1), "items 9 selected 2");  // "Western European" for any other code page
  EXPECT_EQ(combo.at(2), "Traditional Chinese");
  EXPECT_EQ(combo.at(10), "Japanese SJIS");
  window.Drive({"modal 10", "press 2", "back"});  // Cancel: nothing refreshed
  EXPECT_TRUE(AnyRowSelected(window));

  Choose(window, "TURKISH3");
  window.Drive({"post-command 1022"});
  EXPECT_EQ(Lines(window.Drive({"modal 60", "combo 1022"})).at(1), "items 9 selected 5");
  // OK refuses it and the dialog stays; so does a choice of another such row.
  window.Drive({"modal 10", "post-click 1"});
  EXPECT_EQ(Lines(window.Drive({"box 30", "msgbox", "press 1"})).at(1), firmware);
  window.Drive({"modal 10", "select-combo 1022 4"});
  EXPECT_EQ(Lines(window.Drive({"box 30", "msgbox", "press 1"})).at(1), firmware);
  EXPECT_EQ(Lines(window.Drive({"modal 10", "caption", "key 0 escape", "back"})).at(1), "");
  EXPECT_TRUE(AnyRowSelected(window));
  EXPECT_TRUE(SetsOf(bed, 0).empty());
}

// One flow with the real waits: status 5 takes rows 3 to 5 too, so the device's Turkish is
// installed (no file, only the code page), and the restart dialog holds for its 90 seconds.
TEST(AddOns, TurkishOnANewerFirmwareThenTheRestartWait) {
  lanbed::LanBed bed(
      Bed("gui-lang-turkish", 1, {PcInterface(0)}, {Device(0, 10, "TURKISH5", Disk("5", "857"))}));
  Window window(bed);
  Choose(window, "TURKISH5");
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
  EXPECT_FALSE(AnyRowSelected(window));  // refreshed, no device chosen
  EXPECT_EQ(window.List(IDC_DEVICE_LIST).size(), 1u);
}

// Both flows send the user to the device's web page to format its disk, and change nothing else.
TEST(AddOns, AnUnformattedDiskOpensTheDevicesWebPage) {
  lanbed::LanBed bed(Bed("gui-addon-format", 1, {PcInterface(0)},
                         {Device(0, 10, "UNFORMATTED", {{"ideok", "2"}, {"bt_firmware", "1"}})}));
  LaunchFolder folder(bed);
  Window window(bed, WindowSetup{.program = folder.program(),
                                 .environment = {kFast.at(0), folder.LogSetting()}});
  Choose(window, "UNFORMATTED");
  const std::string page = "explorer.exe\texplorer http://10.77.1.10";
  for (const char* button : {"1022", "1025"}) {
    SCOPED_TRACE(button);
    window.Drive({std::string("post-command ") + button});
    EXPECT_EQ(AnswerBox(window), kPlain + "Please format hard drive.\tnone");
    EXPECT_TRUE(AnyRowSelected(window));
  }
  EXPECT_EQ(folder.WaitLaunches(2), (std::vector<std::string>{page, page}));
  EXPECT_TRUE(SetsOf(bed, 0).empty());
}

TEST(AddOns, BitTorrentPreCheck) {
  lanbed::LanBed bed(Bed("gui-bt-check", 1, {PcInterface(0)},
                         {Device(0, 10, "NOBT", {{"ideok", "3"}, {"bt_firmware", "2"}}),
                          Device(0, 11, "UNFORMATTED", {{"ideok", "1"}, {"bt_firmware", "1"}})}));
  Window window(bed, WindowSetup{.environment = kFast});
  window.Drive({"post-command 1025"});
  EXPECT_EQ(AnswerBox(window), "Error\tPlease select a device.\tstop");
  Choose(window, "NOBT");
  window.Drive({"post-command 1025"});
  EXPECT_EQ(AnswerBox(window), kPlain + "BitTorrent does not supported on this device now.\tnone");
  Choose(window, "UNFORMATTED");
  window.Drive({"post-command 1025"});
  EXPECT_EQ(AnswerBox(window),
            kPlain +
                "No hard drives were detected.\\nPlease verify that the hard drives are properly "
                "connected before continuing.\tnone");
  EXPECT_TRUE(AnyRowSelected(window));
  EXPECT_TRUE(SetsOf(bed, 0).empty());
}

}  // namespace
}  // namespace quenby::test
