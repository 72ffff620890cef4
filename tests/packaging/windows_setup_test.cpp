// The setup program under Wine, in a prefix of its own (tools/wine-prefix.sh setup): silent
// installs into the default folder and a /D= folder, an install over an earlier copy, the
// silent uninstall, with the program running too, a second setup at the same time, the firewall
// rules asked of a recording stand-in for netsh, and the installed window on an emulated LAN.
// Each test starts from a prefix without any copy installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "tests/gui/driver_output.h"
#include "tests/gui/gui_session.h"
#include "tests/net/net_fixture.h"
#include "tests/packaging/shell_link.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const char kUninstallKey[] = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kSettingsKey[] = "HKCU\\Software\\Veltrow";
const char kShortcut[] = "Veltrow Quenby Utility.lnk";
const char kBuiltPrograms[] = QUENBY_WIN32_OUT;
const char* const kProgramFiles[] = {"quenby.exe", "quenbyctl.exe"};
const char kUninstaller[] = "quenby-uninstall.exe";

struct RegistryValue {
  std::string type;
  std::string data;
  bool operator==(const RegistryValue&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RegistryValue& value) {
  return out << value.type << " " << value.data;
}
using RegistryValues = std::map<std::string, RegistryValue>;

// The setup's temporary folder, %TEMP%\nsXXXX.tmp, which holds its plug-in once it has begun.
bool IsSetupTemporaryFolder(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.size() > 6 && name.rfind("ns", 0) == 0 && name.ends_with(".tmp") &&
         path.parent_path().filename() == "Temp";
}

// A recording stand-in in place of the prefix's netsh.exe (Wine's own does nothing), for as long
// as it lives: each run adds "netsh.exe<TAB>COMMAND LINE" to its record. The record holds only
// the arguments after the program's own path, as the firewall reads them.
class NetshStandIn {
 public:
  explicit NetshStandIn(const std::string& prefix) : record_(prefix + "/drive_c/netsh-record.txt") {
    const std::string recorder = lanbed::ProgramFolder() + "/../win32/quenby_launch_recorder.exe";
    // A 32-bit setup in a 64-bit prefix reaches system32 through syswow64.
    for (const char* folder : {"system32", "syswow64"}) {
      const fs::path netsh = fs::path(prefix) / "drive_c/windows" / folder / "netsh.exe";
      if (!fs::exists(netsh)) continue;
      saved_.emplace_back(netsh, lanbed::ReadFile(netsh.string()));
      fs::copy_file(recorder, netsh, fs::copy_options::overwrite_existing);
    }
    fs::remove(record_);
  }
  ~NetshStandIn() {
    for (const auto& [netsh, bytes] : saved_) lanbed::WriteFile(netsh.string(), bytes);
    fs::remove(record_);
  }
  NetshStandIn(const NetshStandIn&) = delete;
  NetshStandIn& operator=(const NetshStandIn&) = delete;

  // The setting that makes the stand-in record, and the one that makes it fail (status 1) for a
  // command line holding `refused`.
  std::vector<std::string> Settings(const std::string& refused = "") const {
    // Wine runs its own netsh for a program of that name unless told to take the file's.
    std::vector<std::string> settings{"QUENBY_LAUNCH_LOG=C:\\netsh-record.txt",
                                      "WINEDLLOVERRIDES=winemenubuilder.exe=d;netsh.exe=n"};
    if (!refused.empty()) settings.push_back("QUENBY_LAUNCH_REFUSE=" + refused);
    return settings;
  }
  // Takes netsh away altogether, as on a Windows without it.
  void Remove() {
    for (const auto& [netsh, bytes] : saved_) fs::remove(netsh);
  }
  bool InPlace() const { return !saved_.empty(); }

  // Each run's arguments, its own path (quoted, as the setup names it) taken off.
  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments;
    if (!fs::exists(record_)) return arguments;
    for (std::string line : Lines(lanbed::ReadFile(record_))) {
      while (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string program = "netsh.exe\t\"";
      const std::size_t end = line.find("\\netsh.exe\" ");
      if (line.rfind(program, 0) != 0 || end == std::string::npos) {
        arguments.push_back("not a quoted netsh path: " + line);
        continue;
      }
      arguments.push_back(line.substr(end + std::string("\\netsh.exe\" ").size()));
    }
    return arguments;
  }

 private:
  std::string record_;
  std::vector<std::pair<fs::path, std::string>> saved_;
};

const char kRuleQuenby[] = "name=\"Veltrow Quenby Utility (quenby.exe)\" dir=in";
const char kRuleQuenbyctl[] = "name=\"Veltrow Quenby Utility (quenbyctl.exe)\" dir=in";

// What the setup asks for one program of the folder: any rule of that name goes, then its own,
// for private and domain networks from anywhere and for public ones from the local subnet.
std::vector<std::string> RuleAdded(const std::string& rule, const std::string& program) {
  const std::string add =
      "advfirewall firewall add rule " + rule + " action=allow program=\"" + program + "\"";
  return {"advfirewall firewall delete rule " + rule,
          add + " protocol=UDP profile=private,domain enable=yes",
          add + " protocol=UDP profile=public remoteip=localsubnet enable=yes"};
}

class WindowsSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installer is 32-bit: the folder and registry view of a 32-bit program.
    program_files_ = Trimmed(Wine({"cmd", "/c", "echo %ProgramFiles%"}).out);
    ASSERT_FALSE(program_files_.empty());
    RemoveEveryCopy();
  }
  void TearDown() override { RemoveEveryCopy(); }

  // A Windows program in the prefix, in a network namespace of its own: nothing here sends.
  lanbed::CommandResult Wine(std::vector<std::string> argv,
                             std::vector<std::string> environment = {}) {
    std::vector<std::string> command{"unshare",
                                     "--net",
                                     "env",
                                     "WINEPREFIX=" + prefix_,
                                     "WINEDEBUG=-all",
                                     "WINEDLLOVERRIDES=winemenubuilder.exe=d"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back("wine");
    command.insert(command.end(), argv.begin(), argv.end());
    return lanbed::Run(command, seconds(120));
  }
  // Until every program of the prefix has ended: the uninstaller runs on as a copy of itself.
  void WaitForPrefix() {
    lanbed::Run({"env", "WINEPREFIX=" + prefix_, "wineserver", "-w"}, seconds(120));
  }

  // The setup program's exit status. Its command line is passed as a user types it, through
  // the command prompt: /D= takes the rest of the line, blanks and all, and no quotes.
  int Setup(const std::vector<std::string>& arguments, std::vector<std::string> environment = {}) {
    std::string line = "Z:" QUENBY_SETUP;
    std::replace(line.begin(), line.end(), '/', '\\');
    for (const std::string& argument : arguments) line += " " + argument;
    return Wine({"cmd", "/c", line}, std::move(environment)).exit_code;
  }

  std::string DefaultFolder() const { return program_files_ + "\\Veltrow\\Quenby"; }
  static std::string Uninstaller(const std::string& folder) { return folder + "\\" + kUninstaller; }
  // The Unix path of a C: path of the prefix.
  std::string Unix(const std::string& windows_path) const {
    std::string path = windows_path.substr(windows_path.find(':') + 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    return prefix_ + "/drive_c" + path;
  }
  std::string StartMenuShortcut() const {
    return prefix_ + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/" + kShortcut;
  }
  std::string DesktopShortcut() const {
    return prefix_ + "/drive_c/users/Public/Desktop/" + kShortcut;
  }

  // The values of a key, in the 32-bit view; empty when there is no such key.
  RegistryValues Values(const std::string& key) {
    const auto result = Wine({"reg", "query", key, "/reg:32"});
    RegistryValues values;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
      line = Trimmed(line);
      if (line.rfind("    ", 0) != 0) continue;
      std::vector<std::string> fields;
      for (std::size_t at = 4; at <= line.size();) {
        const std::size_t end = std::min(line.find("    ", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end + 4;
      }
      if (fields.size() == 3) values[fields[0]] = {fields[1], fields[2]};
      if (fields.size() == 2) values[fields[0]] = {fields[1], ""};
    }
    return values;
  }
  // The subkeys of the list of installed programs that are this product's.
  std::vector<std::string> OurUninstallEntries() {
    std::vector<std::string> entries;
    std::istringstream lines(Wine({"reg", "query", kUninstallKey, "/reg:32"}).out);
    for (std::string line; std::getline(lines, line);) {
      line = Trimmed(line);
      if (line.find("Veltrow") != std::string::npos) entries.push_back(line);
    }
    return entries;
  }

  // Every file of the build byte for byte in the folder, with the uninstaller beside them.
  void ExpectProgramsIn(const std::string& folder) {
    for (const char* name : kProgramFiles) {
      const std::string installed = Unix(folder) + "/" + name;
      ASSERT_TRUE(fs::exists(installed)) << installed;
      EXPECT_TRUE(lanbed::ReadFile(installed) ==
                  lanbed::ReadFile(std::string(kBuiltPrograms) + "/" + name))
          << installed << " differs from the build";
    }
    EXPECT_TRUE(fs::exists(Unix(folder) + "/" + kUninstaller));
    // The page quenbyctl.exe's messages name, beside it.
    const std::string page = lanbed::ReadFile(Unix(folder) + "/docs/windows.md");
    EXPECT_NE(page.find("## The firewall\r\n"), std::string::npos) << "no docs\\windows.md";
  }
  void ExpectShortcut(const std::string& path, const std::string& folder) {
    ASSERT_TRUE(fs::exists(path)) << path;
    const auto link = ReadShellLink(lanbed::ReadFile(path));
    ASSERT_TRUE(link) << path << " is no shortcut";
    EXPECT_EQ(link->target, folder + "\\quenby.exe");
    EXPECT_EQ(link->icon_location, folder + "\\quenby.exe");
    EXPECT_EQ(link->icon_index, 0) << "the program's first and only icon, 128";
  }
  void ExpectUninstallEntry(const std::string& folder) {
    const RegistryValues values = Values(std::string(kUninstallKey) + "\\VeltrowQuenby");
    const std::string uninstaller = "\"" + Uninstaller(folder) + "\"";
    const RegistryValues expected = {
        {"DisplayName", {"REG_SZ", "Veltrow Quenby Utility"}},
        {"DisplayVersion", {"REG_SZ", "4.5.0.0"}},
        {"Publisher", {"REG_SZ", "Veltrow"}},
        {"DisplayIcon", {"REG_SZ", folder + "\\quenby.exe,0"}},
        {"UninstallString", {"REG_SZ", uninstaller}},
        {"QuietUninstallString", {"REG_SZ", uninstaller + " /S"}},
        {"InstallLocation", {"REG_SZ", folder}},
        {"EstimatedSize",
         values.count("EstimatedSize") ? values.at("EstimatedSize") : RegistryValue{}},
        {"NoModify", {"REG_DWORD", "0x1"}},
        {"NoRepair", {"REG_DWORD", "0x1"}}};
    EXPECT_EQ(values, expected);
    // In KiB: the three files, give or take the rounding.
    std::uintmax_t bytes = 0;
    for (const char* name : {"quenby.exe", "quenbyctl.exe", kUninstaller})
      bytes += fs::file_size(Unix(folder) + "/" + name);
    ASSERT_TRUE(values.count("EstimatedSize"));
    EXPECT_EQ(values.at("EstimatedSize").type, "REG_DWORD");
    const auto kib = std::stoul(values.at("EstimatedSize").data, nullptr, 16);
    EXPECT_NEAR(static_cast<double>(kib), static_cast<double>(bytes) / 1024.0, 3.0);
  }

  // What an earlier test or run left: the folders, the shortcuts, the key and the user's setting.
  void RemoveEveryCopy() {
    for (const std::string& folder : {Unix(program_files_ + "\\Veltrow"), Unix("C:\\Tools")})
      fs::remove_all(folder);
    // A setup ended from outside leaves its temporary folder.
    std::vector<fs::path> temporary;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(prefix_ + "/drive_c/users", error))
      if (IsSetupTemporaryFolder(entry.path())) temporary.push_back(entry.path());
    for (const fs::path& folder : temporary) fs::remove_all(folder, error);
    fs::remove(StartMenuShortcut());
    fs::remove(DesktopShortcut());
    Wine({"reg", "delete", std::string(kUninstallKey) + "\\VeltrowQuenby", "/reg:32", "/f"});
    Wine({"reg", "delete", kSettingsKey, "/f"});
  }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    return text;
  }

  const std::string prefix_ =
      fs::weakly_canonical(lanbed::ProgramFolder() + "/../wine/setup").string();
  std::string program_files_;
};

TEST_F(WindowsSetup, InstallsSilentlyIntoTheDefaultFolder) {
  ASSERT_EQ(Setup({"/S"}), 0);
  EXPECT_EQ(DefaultFolder(), program_files_ + "\\Veltrow\\Quenby");
  ExpectProgramsIn(DefaultFolder());
  ExpectShortcut(StartMenuShortcut(), DefaultFolder());
  ExpectShortcut(DesktopShortcut(), DefaultFolder());
  ExpectUninstallEntry(DefaultFolder());
}

TEST_F(WindowsSetup, InstallsSilentlyIntoTheFolderOfD) {
  const std::string folder = "C:\\Tools\\Quenby Utility";
  ASSERT_EQ(Setup({"/S", "/NODESKTOP", "/D=" + folder}), 0);
  ExpectProgramsIn(folder);
  EXPECT_FALSE(fs::exists(Unix(DefaultFolder())));
  ExpectShortcut(StartMenuShortcut(), folder);
  EXPECT_FALSE(fs::exists(DesktopShortcut())) << "the desktop shortcut was not chosen";
  ExpectUninstallEntry(folder);
}

TEST_F(WindowsSetup, InstallsOverAnEarlierCopy) {
  const std::string folder = "C:\\Tools\\Quenby";
  ASSERT_EQ(Setup({"/S", "/D=" + folder}), 0);
  // An earlier version's program, and a desktop shortcut this install does not want.
  lanbed::WriteFile(Unix(folder) + "/quenby.exe", "an earlier quenby.exe");
  ASSERT_EQ(Setup({"/S", "/NODESKTOP"}), 0);
  ExpectProgramsIn(folder);  // the earlier copy's folder, its files replaced
  EXPECT_FALSE(fs::exists(Unix(DefaultFolder())));
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
  EXPECT_EQ(OurUninstallEntries().size(), 1u);
  ExpectUninstallEntry(folder);

  // Into another folder named with /D=: the earlier copy goes.
  ASSERT_EQ(Setup({"/S", "/D=" + DefaultFolder()}), 0);
  ExpectProgramsIn(DefaultFolder());
  EXPECT_FALSE(fs::exists(Unix(folder)));
  EXPECT_EQ(OurUninstallEntries().size(), 1u);
  ExpectUninstallEntry(DefaultFolder());
  ExpectShortcut(StartMenuShortcut(), DefaultFolder());
}

// Earlier versions named the uninstaller uninstall.exe: an install over such a copy takes it
// away, since that copy's entry names it as its own.
TEST_F(WindowsSetup, InstallsOverAnEarlierVersionTakingItsUninstallerAway) {
  const std::string folder = "C:\\Tools\\Quenby";
  ASSERT_EQ(Setup({"/S", "/D=" + folder}), 0);
  lanbed::WriteFile(Unix(folder) + "/uninstall.exe", "an earlier version's uninstaller");
  const std::string earlier = "\"" + folder + "\\uninstall.exe\"";
  ASSERT_EQ(Wine({"reg", "add", std::string(kUninstallKey) + "\\VeltrowQuenby", "/v",
                  "UninstallString", "/d", earlier, "/f", "/reg:32"})
                .exit_code,
            0);
  ASSERT_EQ(Values(std::string(kUninstallKey) + "\\VeltrowQuenby").at("UninstallString").data,
            earlier);
  ASSERT_EQ(Setup({"/S"}), 0);
  EXPECT_FALSE(fs::exists(Unix(folder) + "/uninstall.exe"));
  ExpectProgramsIn(folder);
  ExpectUninstallEntry(folder);
}

TEST_F(WindowsSetup, UninstallsSilentlyKeepingOnlyTheUserSetting) {
  ASSERT_EQ(Setup({"/S"}), 0);
  // The user's first-try password, set with the installed command line.
  const auto set =
      Wine({DefaultFolder() + "\\quenbyctl.exe", "first-try-password"}, {"QUENBY_PASSWORD=secret"});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  const std::string settings = std::string(kSettingsKey) + "\\Quenby";
  const RegistryValues setting = Values(settings);
  ASSERT_EQ(setting.count("FirstTryPassword"), 1u);

  // As the list of installed programs runs it.
  const std::string quiet =
      Values(std::string(kUninstallKey) + "\\VeltrowQuenby").at("QuietUninstallString").data;
  ASSERT_EQ(quiet, "\"" + Uninstaller(DefaultFolder()) + "\" /S");
  ASSERT_EQ(Wine({Uninstaller(DefaultFolder()), "/S"}).exit_code, 0);
  WaitForPrefix();

  EXPECT_FALSE(fs::exists(Unix(program_files_ + "\\Veltrow"))) << "the folders are left";
  EXPECT_FALSE(fs::exists(StartMenuShortcut()));
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
  EXPECT_TRUE(Values(std::string(kUninstallKey) + "\\VeltrowQuenby").empty());
  EXPECT_TRUE(OurUninstallEntries().empty());
  EXPECT_EQ(Values(settings), setting) << "the user's setting is gone or changed";
}

// A /D= folder shared with another product, whose own uninstaller has the generic name.
TEST_F(WindowsSetup, UninstallLeavesTheOtherFilesOfItsFolder) {
  const std::string folder = "C:\\Tools\\Quenby";
  fs::create_directories(Unix(folder));
  lanbed::WriteFile(Unix(folder) + "/uninstall.exe", "another product's uninstaller");
  ASSERT_EQ(Setup({"/S", "/D=" + folder}), 0);
  EXPECT_EQ(lanbed::ReadFile(Unix(folder) + "/uninstall.exe"), "another product's uninstaller");
  lanbed::WriteFile(Unix(folder) + "/notes.txt", "the user's own file");
  ASSERT_EQ(Wine({Uninstaller(folder), "/S"}).exit_code, 0);
  WaitForPrefix();
  EXPECT_EQ(lanbed::ReadFile(Unix(folder) + "/notes.txt"), "the user's own file");
  EXPECT_EQ(lanbed::ReadFile(Unix(folder) + "/uninstall.exe"), "another product's uninstaller");
  for (const char* name : {"quenby.exe", "quenbyctl.exe", kUninstaller, "docs"})
    EXPECT_FALSE(fs::exists(Unix(folder) + "/" + name)) << name;
  EXPECT_TRUE(OurUninstallEntries().empty());
}

// A running program's file cannot be deleted: the uninstall stops before it removes anything
// else, the entry in the list of installed programs included, and goes through once the
// program has been closed.
TEST_F(WindowsSetup, UninstallWhileTheProgramRunsRemovesNothing) {
  const std::string folder = "C:\\Tools\\Quenby";
  ASSERT_EQ(Setup({"/S", "/D=" + folder}), 0);
  {
    lanbed::LanBed bed(Bed("setup-running", 1, {PcInterface(0)}, json::array()));
    GuiSession session(bed, folder + "\\quenby.exe", {}, {}, prefix_);
    session.DriveOrFail({"main 60"});
    // In place (_?=): the status is the uninstaller's own, not that of the copy of itself it
    // would start otherwise. Silent, it does not ask to retry.
    const auto refused = session.RunInPrefix({"wine", Uninstaller(folder), "/S", "_?=" + folder});
    EXPECT_EQ(refused.exit_code, 2) << refused.err;
    ExpectProgramsIn(folder);
    ExpectShortcut(StartMenuShortcut(), folder);
    ExpectShortcut(DesktopShortcut(), folder);
    ExpectUninstallEntry(folder);
    session.DriveOrFail({"main 10", "close", "ended 10"});
  }
  ASSERT_EQ(Wine({Uninstaller(folder), "/S"}).exit_code, 0);
  WaitForPrefix();
  for (const char* name : {"quenby.exe", "quenbyctl.exe", kUninstaller, "docs"})
    EXPECT_FALSE(fs::exists(Unix(folder) + "/" + name)) << name;
  EXPECT_FALSE(fs::exists(StartMenuShortcut()));
  EXPECT_TRUE(OurUninstallEntries().empty());
}

// Whether a setup has unpacked the plug-in that takes its mutex, which it does at once.
bool SetupHasStarted(const std::string& prefix) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(prefix + "/drive_c/users", error))
    if (entry.path().filename() == "System.dll" &&
        IsSetupTemporaryFolder(entry.path().parent_path()))
      return true;
  return false;
}

TEST_F(WindowsSetup, RefusesASecondSetupRunningAtTheSameTime) {
  lanbed::LanBed bed(Bed("setup-twice", 1, {PcInterface(0)}, json::array()));
  GuiSession first(bed, QUENBY_SETUP, {"WINEDLLOVERRIDES=winemenubuilder.exe=d"}, {}, prefix_);
  const auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while (!SetupHasStarted(prefix_) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(SetupHasStarted(prefix_)) << first.ProgramOutput();
  const auto second = first.RunInPrefix({"wine", QUENBY_SETUP, "/S", "/D=C:\\Tools\\Second"});
  EXPECT_EQ(second.exit_code, 2) << "a second setup ran: " << second.err;
  EXPECT_FALSE(fs::exists(Unix("C:\\Tools\\Second")));
  EXPECT_TRUE(OurUninstallEntries().empty());
}

// The two rules, for the programs in a folder whose name has blanks, and only those two removed
// again by the uninstaller, which names each rule's program as well.
TEST_F(WindowsSetup, AddsTheFirewallRulesAndTheUninstallerRemovesThem) {
  NetshStandIn netsh(prefix_);
  ASSERT_TRUE(netsh.InPlace()) << "the prefix has no netsh.exe";
  const std::string folder = "C:\\Tools\\Quenby Utility";
  ASSERT_EQ(Setup({"/S", "/NODESKTOP", "/D=" + folder}, netsh.Settings()), 0);
  ExpectProgramsIn(folder);
  std::vector<std::string> expected = RuleAdded(kRuleQuenby, folder + "\\quenby.exe");
  for (const std::string& asked : RuleAdded(kRuleQuenbyctl, folder + "\\quenbyctl.exe"))
    expected.push_back(asked);
  EXPECT_EQ(netsh.Arguments(), expected);
  const std::string log = lanbed::ReadFile(Unix(folder) + "/quenby-setup.log");
  for (const char* program : {"quenby.exe", "quenbyctl.exe"})
    EXPECT_NE(log.find(std::string("Added the firewall rule \"Veltrow Quenby Utility (") + program +
                       ")\": inbound UDP on private and domain networks, and on public ones "
                       "from the local subnet.\r\n"),
              std::string::npos)
        << log;

  ASSERT_EQ(Wine({Uninstaller(folder), "/S"}, netsh.Settings()).exit_code, 0);
  WaitForPrefix();
  expected.push_back(std::string("advfirewall firewall delete rule ") + kRuleQuenby +
                     " program=\"" + folder + "\\quenby.exe\"");
  expected.push_back(std::string("advfirewall firewall delete rule ") + kRuleQuenbyctl +
                     " program=\"" + folder + "\\quenbyctl.exe\"");
  EXPECT_EQ(netsh.Arguments(), expected);
  EXPECT_FALSE(fs::exists(Unix(folder))) << "the setup's log keeps the folder";
}

// A rule that the firewall refuses, or a Windows without netsh, leaves the install going: the
// programs are there, and the log names the rule and netsh's answer.
TEST_F(WindowsSetup, ARuleThatCannotBeAddedIsLoggedAndTheInstallGoesOn) {
  struct Case {
    std::string name;
    std::string refused;  // what the failing command line holds; empty: no netsh at all
    std::vector<std::string> added, failed;
    std::string answer;
    bool public_part_failed = false;  // the rules went in for private and domain networks only
  };
  const std::vector<Case> cases = {
      {"refused",
       std::string("add rule ") + kRuleQuenbyctl,
       {"quenby.exe"},
       {"quenbyctl.exe"},
       "1"},
      {"no netsh", "", {}, {"quenby.exe", "quenbyctl.exe"}, "error"},
      {"public part refused", "profile=public", {"quenby.exe", "quenbyctl.exe"}, {}, "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveEveryCopy();
    NetshStandIn netsh(prefix_);
    ASSERT_TRUE(netsh.InPlace());
    if (c.refused.empty()) netsh.Remove();
    ASSERT_EQ(Setup({"/S"}, netsh.Settings(c.refused)), 0);
    ExpectProgramsIn(DefaultFolder());
    ExpectUninstallEntry(DefaultFolder());
    const std::string log = lanbed::ReadFile(Unix(DefaultFolder()) + "/quenby-setup.log");
    for (const std::string& program : c.added) {
      EXPECT_NE(log.find("Added the firewall rule \"Veltrow Quenby Utility (" + program + ")\""),
                std::string::npos)
          << log;
      const bool public_part_failed =
          log.find("Added the firewall rule \"Veltrow Quenby Utility (" + program +
                   ")\": inbound UDP on private and domain networks; its part for public "
                   "networks could not be added (netsh: " +
                   c.answer + "), so there the devices' answers may not reach " + program + ".") !=
          std::string::npos;
      EXPECT_EQ(public_part_failed, c.public_part_failed) << log;
    }
    for (const std::string& program : c.failed)
      EXPECT_NE(log.find("The firewall rule \"Veltrow Quenby Utility (" + program +
                         ")\" could not be added (netsh: " + c.answer + "): the devices' " +
                         "answers may not reach " + program + "."),
                std::string::npos)
          << log;
  }
}

TEST_F(WindowsSetup, InstalledWindowStartsOnAnEmulatedLan) {
  ASSERT_EQ(Setup({"/S"}), 0);
  lanbed::LanBed bed(Bed("setup-window", 1, {PcInterface(0)}, {Device(0, 10, "VELTROW-A")}));
  GuiSession session(bed, DefaultFolder() + "\\quenby.exe", {}, {}, prefix_);
  const std::string out = session.DriveOrFail({"main 60", "rows 1000 1 30", "list 1000"});
  EXPECT_NE(out.find("VELTROW-A\t10.77.1.10\t255.255.255.0"), std::string::npos) << out;
  session.DriveOrFail({"main 10", "close", "ended 10"});
}

}  // namespace
}  // namespace quenby::test
