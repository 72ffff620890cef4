// How the programs end on bad input: status 2 and a message that says what is wrong. Each runs
// in a namespace of its own with no network, so nothing can be sent even by mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"

namespace {

lanbed::CommandResult RunIsolated(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"unshare", "--net"});
  return lanbed::Run(argv);
}

std::string Program(const std::string& name) {
  return lanbed::ProgramFolder() + "/" + name;
}

TEST(ExitStatus, NasemuRefusesBadConfigNamingTheField) {
  const std::string good =
      R"("device_id": "00d0b8010001", "ip": "10.0.0.5", "netmask": "255.255.255.0", "name": "n")";
  struct Case {
    std::string config;
    std::string says;
  };
  const Case cases[] = {
      {"not json", "not JSON"},
      {"[1]", "JSON object"},
      {R"({"ip": "10.0.0.5", "netmask": "255.255.255.0", "name": "n"})", "'device_id'"},
      {"{" + good + R"(, "device_id": "00d0b80100")" + "}", "'device_id'"},
      {R"({"device_id": "00d0b801000g", "ip": "10.0.0.5", "netmask": "255.0.0.0", "name": ""})",
       "'device_id'"},
      {R"({"device_id": "00d0b8010001", "ip": "10.0.0.256", "netmask": "255.0.0.0",
           "name": ""})",
       "'ip'"},
      {"{" + good + R"(, "reply_to": "everyone"})", "'reply_to'"},
      {"{" + good + R"(, "discovery": ["loud"]})", "'discovery'"},
      {"{" + good + R"(, "reply_delay_ms": -1})", "'reply_delay_ms'"},
      {"{" + good + R"(, "dhcp": "yes"})", "'dhcp'"},
      {"{" + good + R"(, "extra_datagrams": [{"hex": "0g"}]})", "'extra_datagrams.hex'"},
      {"{" + good + R"(, "replyto": "group"})", "'replyto': unknown field"},
  };
  const std::string path = ::testing::TempDir() + "nasemu-bad-config.json";
  for (const Case& c : cases) {
    lanbed::WriteFile(path, c.config);
    const auto result = RunIsolated({Program("nasemu"), path});
    EXPECT_EQ(result.exit_code, 2) << c.config;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.config << " gave: " << result.err;
  }
  const auto missing = RunIsolated({Program("nasemu"), path + ".missing"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

TEST(ExitStatus, QuenbyctlUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {"discover", "--type", "256"},
      {"discover", "--subtype", "x"},
      {"--group", "224.0.0", "discover"},
      {"discover", "--bogus"},
      {"discover", "--timeout", "0"},
      {"codepage", "--device", "10.77.1.10", "--timeout", "soon"},
      {"discover", "--timeout", "nan"},
      {"discover", "--timeout", "inf"},
      {"discover", "--timeout", "1e300"},
      {"discover", "--timeout", "86401"},
      {"discover", "--timeout", "5s"},
  };
  for (const auto& arguments : cases) {
    std::vector<std::string> argv{Program("quenbyctl")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = RunIsolated(argv);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(result.err.rfind("quenbyctl: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // Bare, it says what it takes.
  const auto bare = RunIsolated({Program("quenbyctl")});
  EXPECT_EQ(bare.exit_code, 2);
  EXPECT_EQ(bare.err.rfind("quenbyctl: a subcommand is required\n", 0), 0u) << bare.err;
  for (const char* word : {"Usage:", "discover", "set-static", "--timeout", "Exit status",
                           "; 130 Ctrl-C ended the run"})
    EXPECT_NE(bare.err.find(word), std::string::npos) << word;
  // A failure that --json asked for is also an object on standard output.
  const auto as_json =
      RunIsolated({Program("quenbyctl"), "codepage", "--json", "--device", "1.2.3"});
  EXPECT_EQ(as_json.exit_code, 2);
  EXPECT_EQ(as_json.out,
            "{\"device\":\"1.2.3\",\"error\":\"--device '1.2.3': not four decimal numbers 0 to 255 "
            "joined by dots, without leading zeros\"}\n");
}

TEST(ExitStatus, QuenbyctlVersionAndManualPage) {
  const auto version = RunIsolated({Program("quenbyctl"), "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "quenbyctl 4.5.0.0\n");
  const std::string manual = lanbed::ReadFile(Program("quenbyctl.1"));
  for (const char* word : {".TH QUENBYCTL", "\\-\\-timeout", "Exit status", "130 Ctrl\\-C"})
    EXPECT_NE(manual.find(word), std::string::npos) << word;
  // Each subcommand a subsection, its description a paragraph of its own, no label after it.
  for (const char* heading : {".SS \"discover:\"", ".SS \"set-static:\"", ".SS \"web:\""})
    EXPECT_NE(manual.find(heading), std::string::npos) << heading;
  EXPECT_EQ(manual.find("Options:\n.TP"), std::string::npos);
  EXPECT_EQ(manual.find("Options:\n.HP"), std::string::npos);
}

// Where the dynamic linker finds `soname` on this PC ("" when it does not).
std::string LibraryFile(const std::string& soname) {
  const auto listed = lanbed::Run({"/sbin/ldconfig", "-p"});
  const std::size_t at = listed.out.find("\t" + soname + " ");
  if (at == std::string::npos) return "";
  const std::size_t path = listed.out.find("=> ", at) + 3;
  return listed.out.substr(path, listed.out.find('\n', path) - path);
}

// A PC without the library a command loads: status 5 and one line naming the library and the
// package to install, before any device is looked for (none answers here, which would be 3).
// The library's file is hidden under an empty one in a mount namespace of the run's own.
TEST(ExitStatus, ACommandWhoseLibraryIsMissingSaysWhatToInstall) {
  struct Case {
    std::string soname;
    std::vector<std::string> arguments;
    std::string says;
  };
  const std::string smb =
      "cannot load libsmbclient.so.0, through which the installs write their files: install the "
      "Debian package libsmbclient (libsmbclient0 from Debian 13 on)";
  const Case cases[] = {
      {"libsmbclient.so.0",
       {"install-language", "--device", "10.77.1.10", "--language", "850"},
       smb},
      {"libsmbclient.so.0", {"install-bittorrent", "--device", "NAS-1", "--no-wait"}, smb},
      {"libgio-2.0.so.0",
       {"mount", "--device", "10.77.1.10"},
       "cannot load libgio-2.0.so.0, through which volumes are mounted: install the Debian "
       "packages libglib2.0-0, gvfs-backends and gvfs-fuse"},
  };
  const std::string empty = ::testing::TempDir() + "/quenby-empty-library";
  lanbed::WriteFile(empty, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const std::string library = LibraryFile(c.soname);
    ASSERT_FALSE(library.empty()) << c.soname << " is not installed here";
    for (const bool json : {false, true}) {
      // The empty file bound over the library's, then quenbyctl run in its place.
      const std::string hide = "mount --bind \"$0\" \"$1\" && shift && exec \"$@\"";
      std::vector<std::string> argv{"unshare", "--net", "--mount",           "sh", "-c", hide,
                                    empty,     library, Program("quenbyctl")};
      argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
      if (json) argv.push_back("--json");
      const auto result = lanbed::Run(argv);
      EXPECT_EQ(result.exit_code, 5) << result.err;
      EXPECT_EQ(result.err, "quenbyctl: " + c.says + "\n");
      if (json)
        EXPECT_EQ(result.out,
                  nlohmann::json({{"error", c.says}, {"device", c.arguments[2]}}).dump() + "\n");
      else
        EXPECT_EQ(result.out, "");
    }
  }
}

TEST(ExitStatus, TheWindowsSettingIsListedOnlyWhereItWorks) {
  const auto help = RunIsolated({Program("quenbyctl"), "--help-all"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("discover"), std::string::npos);
  EXPECT_EQ(help.out.find("first-try"), std::string::npos) << help.out;
  EXPECT_EQ(lanbed::ReadFile(Program("quenbyctl.1")).find("first\\-try"), std::string::npos);
  // Typed all the same, it says where it works.
  for (const bool json : {false, true}) {
    std::vector<std::string> argv{Program("quenbyctl"), "first-try-password"};
    if (json) argv.push_back("--json");
    const auto typed = RunIsolated(argv);
    EXPECT_EQ(typed.exit_code, 2);
    EXPECT_EQ(typed.err,
              "quenbyctl: the first-try password is a setting of the Windows program; run "
              "quenbyctl.exe on Windows to set it\n");
    EXPECT_EQ(typed.out.empty(), !json) << typed.out;
  }
}

}  // namespace
