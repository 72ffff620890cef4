// The version name under Wine for several Windows versions the prefix can report, set as the
// window's tests set it: Wine's per-program setting. Runs in a namespace with no network.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "testbed/process.h"
#include "tests/gui/gui_session.h"

namespace quenby::test {
namespace {

const char kProbe[] = "quenby_windows_version_probe.exe";

TEST(WindowsVersionUnderWine, NamesTheVersionThePrefixReports) {
  const std::pair<const char*, const char*> cases[] = {
      {"win95", "Windows 95"},
      {"win98", "Windows 98 SE"},
      {"winme", "Windows ME"},
      {"nt351", "Windows NT 3.51"},
      {"nt40", "Windows NT 4"},
      {"win2k", "Windows 2000"},
      {"winxp", "Windows XP"},
      {"win2003", "unknown Windows version"},
      {"vista", "Vista"},
      {"win7", "Vista"},
      // A program without a manifest is told 6.2 on anything newer.
      {"win10", "Vista"},
  };
  // One shell, so that one wineserver serves every run: "VERSION=NAME" per case.
  std::string script = "key=\"$0\"; probe=\"$1\"\n";
  for (const auto& [version, name] : cases) {
    script += std::string("wine reg add \"$key\" /v Version /d ") + version +
              " /f >/dev/null 2>&1 || echo 'cannot set " + version + "'\n";
    script += std::string("echo \"") + version + "=$(wine \"$probe\" | tr -d '\\r')\"\n";
  }
  script += "wine reg delete \"$key\" /v Version /f >/dev/null 2>&1\nwineserver -k\n";
  const std::string folder = lanbed::ProgramFolder();
  const auto result = lanbed::Run(
      {"unshare", "--net", "env", "WINEPREFIX=" + folder + "/../wine/prefix", "WINEDEBUG=-all",
       "sh", "-c", script, WineProgramSettingsKey(kProbe), folder + "/../win32/" + kProbe},
      std::chrono::seconds(120));
  ASSERT_EQ(result.exit_code, 0) << result.err;

  std::map<std::string, std::string> names;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    names[line.substr(0, equals)] = line.substr(equals + 1);
  }
  for (const auto& [version, name] : cases) {
    EXPECT_EQ(names[version], name) << version;
    EXPECT_TRUE(IsWineWindowsVersion(version)) << version;
  }
}

}  // namespace
}  // namespace quenby::test
