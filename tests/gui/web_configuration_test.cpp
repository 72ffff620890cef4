// The Configuration button under Wine on an emulated LAN: the warning without a chosen device,
// the default browser's registered command, Internet Explorer, the explorer fallback, and a
// device that no longer answers HTTP.
#include <algorithm>
#include <filesystem>
#include <thread>

#include "resources/resource_ids.h"
#include "tests/gui/launch_folder.h"
#include "tests/gui/window_fixture.h"
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;

const std::string kBrowserNames = "HKLM\\Software\\Clients\\StartMenuInternet";

// The prefix's record of the default browser, as the test sets it; put back as it was at the
// end (a fresh prefix has none), since the tests share the prefix.
class BrowserRegistry {
 public:
  BrowserRegistry(GuiSession& session, const std::string& folder)
      : session_(session), saved_(WindowsPath(folder + "/browsers.reg")) {
    had_key_ = Reg({"export", kBrowserNames, saved_, "/y"}).exit_code == 0;
  }
  ~BrowserRegistry() {
    Reg({"delete", kBrowserNames, "/f"});
    if (had_key_) Reg({"import", saved_});
  }

  // The default browser's key name, and the command registered for it; none when empty.
  void Choose(const std::string& name, const std::string& command) {
    Reg({"delete", kBrowserNames, "/f"});
    if (name.empty()) return;
    Check(Reg({"add", kBrowserNames, "/ve", "/d", name, "/f"}));
    if (command.empty()) return;
    Check(Reg({"add", kBrowserNames + "\\" + name + "\\shell\\open\\command", "/ve", "/d", command,
               "/f"}));
  }

 private:
  lanbed::CommandResult Reg(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"wine", "reg"});
    arguments.push_back("/reg:32");
    return session_.RunInPrefix(arguments);
  }
  static void Check(const lanbed::CommandResult& result) {
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  }

  GuiSession& session_;
  std::string saved_;
  bool had_key_ = false;
};

const std::string kUrl = "http://10.77.1.10";
const std::string kExplorerLaunch = "explorer.exe\texplorer " + kUrl;

std::string Box(Window& window) {
  window.Drive({"post-click 1008"});
  return window.AnswerMessageBox(10);
}

TEST(WebConfiguration, OpensTheChosenDevicesPageInTheDefaultBrowserOrExplorer) {
  lanbed::LanBed bed(Bed("gui-web", 1, {PcInterface(0)}, {Device(0, 10, "VELTROW-A")}));
  LaunchFolder folder(bed);
  Window window(bed,
                WindowSetup{.program = folder.program(), .environment = {folder.LogSetting()}});
  BrowserRegistry registry(window.session(), bed.folder());

  EXPECT_EQ(Box(window), "Warning\tPlease select a device to configure.\texclamation");
  ASSERT_EQ(window.List(IDC_DEVICE_LIST).size(), 1u);
  window.Drive({"click-row 1000 0"});

  const std::string browser = "\"" + folder.browser() + "\" --new-window";
  const std::string browser_launch = "browser.exe\t" + browser + " " + kUrl;
  // Registered commands of up to 119 characters are read; with the URL this one makes 128.
  std::string too_long = browser + " --profile=";
  too_long.resize(128 - 18, 'p');
  // Read cut at 119, it would still start the browser.
  std::string unreadable = too_long;
  unreadable.resize(130, 'p');
  const struct {
    const char* what;
    std::string name;
    std::string command;
    std::string launch;
  } cases[] = {
      {"another browser: its command, quotes and arguments kept", "Stand-In Browser", browser,
       browser_launch},
      {"Internet Explorer, whatever is registered", "Stand-In IE", browser, kExplorerLaunch},
      {"no such file", "Stand-In Browser", folder.app() + "\\missing.exe --new-window",
       kExplorerLaunch},
      // Wine reports a missing folder as a missing file too.
      {"no such folder", "Stand-In Browser", folder.app() + "\\gone\\browser.exe", kExplorerLaunch},
      {"not a program", "Stand-In Browser", folder.app() + "\\not-a-program.exe", kExplorerLaunch},
      {"too long to start whole", "Stand-In Browser", too_long, kExplorerLaunch},
      {"too long to read whole", "Stand-In Browser", unreadable, kExplorerLaunch},
      {"no default browser", "", "", kExplorerLaunch},
      {"a browser again: nothing of the cases before comes late", "Stand-In Browser", browser,
       browser_launch},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    registry.Choose(c.name, c.command);
    window.Drive({"click 1008"});
    expected.push_back(c.launch);
    EXPECT_EQ(folder.WaitLaunches(expected.size()), expected);
  }
}

TEST(WebConfiguration, ADeviceThatNoLongerAnswersIsReportedAndTheListsRebuilt) {
  lanbed::LanBed bed(
      Bed("gui-web-gone", 1, {PcInterface(0)},
          {Device(0, 10, "VELTROW-A"),
           Device(0, 11, "VELTROW-B", {{"web_page", false}, {"volumes", "HDD_1"}})}));
  LaunchFolder folder(bed);
  Window window(bed,
                WindowSetup{.program = folder.program(), .environment = {folder.LogSetting()}});
  BrowserRegistry registry(window.session(), bed.folder());
  const std::string browser = "\"" + folder.browser() + "\"";
  registry.Choose("Stand-In Browser", browser);

  const auto rows = window.List(IDC_DEVICE_LIST);
  ASSERT_EQ(rows.size(), 2u);
  const int gone = rows[0].cells.at(0) == "VELTROW-B" ? 0 : 1;
  window.Drive({"click-row 1000 " + std::to_string(gone)});
  ASSERT_EQ(window.List(IDC_VOLUME_LIST).size(), 1u);
  const auto letters = window.Combo(IDC_DRIVE_LETTERS);
  ASSERT_EQ(letters.second, 0);
  window.Drive({"select-combo 1013 3"});

  EXPECT_EQ(Box(window), "Warning\tDevice is no longer available.\texclamation");
  // Discovered again: both rows back, none chosen; the letters listed afresh.
  const auto rebuilt = window.List(IDC_DEVICE_LIST);
  EXPECT_EQ(rebuilt.size(), 2u);
  for (const ListRow& row : rebuilt) EXPECT_FALSE(row.selected);
  EXPECT_EQ(window.List(IDC_VOLUME_LIST).size(), 0u);
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "blank");
  EXPECT_EQ(window.Combo(IDC_DRIVE_LETTERS), letters);
  EXPECT_TRUE(folder.Launches().empty());

  // The verdict is pending again: the next click on a device that answers opens its page.
  const int answers = rebuilt.at(0).cells.at(0) == "VELTROW-A" ? 0 : 1;
  window.Drive({"click-row 1000 " + std::to_string(answers)});
  window.Drive({"click 1008"});
  EXPECT_EQ(folder.WaitLaunches(1),
            (std::vector<std::string>{"browser.exe\t" + browser + " " + kUrl}));
}

}  // namespace
}  // namespace quenby::test
