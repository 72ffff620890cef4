// The Debian package of the Linux tools, never installed here: lintian's verdict, its contents
// as dpkg-deb lists them, its fields, and its programs extracted and run (in a network
// namespace of their own, so nothing they might do reaches the machine's network).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testbed/process.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const char kPackage[] = QUENBY_DEB;
const char kManualFolder[] = QUENBY_MANUAL_FOLDER;
const char kDoc[] = "/usr/share/doc/quenby-tools";
// Each program with the option that prints all of its help, which its manual page is made from.
const std::pair<const char*, const char*> kPrograms[] = {
    {"quenbyctl", "--help-all"}, {"nasemu", "--help"}, {"lanbed", "--help-all"}};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The package's files and folders, each with its mode and owner: "./usr/bin/nasemu" ->
// "-rwxr-xr-x root/root".
std::map<std::string, std::string> Contents() {
  const auto listed = lanbed::Run({"dpkg-deb", "--contents", kPackage});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  std::map<std::string, std::string> contents;
  for (const std::string& line : Lines(listed.out)) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    fields >> mode >> owner >> size >> date >> time >> path;
    contents[path] = mode + " " + owner;
  }
  return contents;
}

class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One folder per process: ctest runs the tests of this suite at the same time.
    root_ = testing::TempDir() + "/quenby-tools-" + std::to_string(getpid());
    fs::remove_all(root_);
    lanbed::RunOrThrow({"dpkg-deb", "--extract", kPackage, root_});
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }
  static std::string root_;
};
std::string DebianPackage::root_;

TEST_F(DebianPackage, LintianReportsNothing) {
  const auto result =
      lanbed::Run({"lintian", "--fail-on", "error,warning", kPackage}, seconds(300));
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "");  // no error, warning or information tag
}

TEST_F(DebianPackage, HoldsTheProgramsAndTheirDocumentation) {
  const std::string doc = std::string(".") + kDoc;
  std::map<std::string, std::string> expected = {{doc + "/copyright", "-rw-r--r-- root/root"},
                                                 {doc + "/README.md", "-rw-r--r-- root/root"},
                                                 {doc + "/changelog.gz", "-rw-r--r-- root/root"}};
  for (const auto& [program, help] : kPrograms) {
    expected[std::string("./usr/bin/") + program] = "-rwxr-xr-x root/root";
    expected[std::string("./usr/share/man/man1/") + program + ".1.gz"] = "-rw-r--r-- root/root";
  }
  for (const auto& page : fs::directory_iterator(QUENBY_SOURCE_DIR "/docs"))
    expected[doc + "/docs/" + page.path().filename().string()] = "-rw-r--r-- root/root";
  std::map<std::string, std::string> files;
  for (const auto& [path, mode] : Contents())
    if (mode[0] != 'd') files[path] = mode;
  EXPECT_EQ(files, expected);

  for (const auto& [program, help] : kPrograms) {
    const auto page =
        lanbed::Run({"gzip", "-dc", root_ + "/usr/share/man/man1/" + program + ".1.gz"});
    EXPECT_TRUE(page.out == lanbed::ReadFile(std::string(kManualFolder) + "/" + program + ".1"))
        << program << ": not the build's manual page";
  }
  EXPECT_TRUE(lanbed::ReadFile(root_ + kDoc + "/README.md") ==
              lanbed::ReadFile(QUENBY_SOURCE_DIR "/README.md"));
  for (const auto& page : fs::directory_iterator(QUENBY_SOURCE_DIR "/docs"))
    EXPECT_TRUE(lanbed::ReadFile(root_ + kDoc + "/docs/" + page.path().filename().string()) ==
                lanbed::ReadFile(page.path().string()))
        << page.path();
}

// Every link of the packaged README and of the pages it links to leads to a file of the package.
TEST_F(DebianPackage, TheReadmesLinksResolveInThePackage) {
  const fs::path doc = root_ + kDoc;
  int links = 0;
  for (const auto& file : fs::recursive_directory_iterator(doc)) {
    if (file.path().extension() != ".md") continue;
    const std::string text = lanbed::ReadFile(file.path().string());
    for (std::size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
      const std::size_t end = text.find(')', at);
      const std::string target = text.substr(at + 2, end - at - 2);
      if (target.rfind("http", 0) == 0 || target[0] == '#') continue;
      ++links;
      const fs::path linked = file.path().parent_path() / target.substr(0, target.find('#'));
      EXPECT_TRUE(fs::is_regular_file(linked)) << file.path().filename() << " links " << target;
    }
  }
  EXPECT_GT(links, 7);  // the README's own links at least
}

// The pages are made from the help: every option the help names is on the page.
TEST_F(DebianPackage, ManualPagesSayWhatTheHelpSays) {
  for (const auto& [program, help] : kPrograms) {
    const auto said = lanbed::Run({"unshare", "--net", root_ + "/usr/bin/" + program, help});
    ASSERT_EQ(said.exit_code, 0) << program << said.err;
    // The page's roff source, with its font changes and escaped hyphens undone.
    std::string page =
        lanbed::Run({"gzip", "-dc", root_ + "/usr/share/man/man1/" + program + ".1.gz"}).out;
    for (const char* roff : {"\\fB", "\\fR", "\\fI", "\\fP"})
      for (std::size_t at; (at = page.find(roff)) != std::string::npos;) page.erase(at, 3);
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
    for (std::size_t at = said.out.find("--"); at != std::string::npos;
         at = said.out.find("--", at + 2)) {
      const std::size_t end = said.out.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
      const std::string option = said.out.substr(at, end - at);
      EXPECT_NE(page.find(option), std::string::npos) << program << "'s page lacks " << option;
    }
    EXPECT_NE(page.find("Exit status"), std::string::npos) << program;
    // No group label runs into a description ("remove the LAN Positionals:"): each starts a
    // line or a heading of its own.
    for (const std::string label : {"Positionals:", "Options:"})
      for (std::size_t at = page.find(label); at != std::string::npos;
           at = page.find(label, at + 1))
        EXPECT_TRUE(at > 0 && (page[at - 1] == '\n' || page[at - 1] == '"'))
            << program << ": " << page.substr(at < 30 ? 0 : at - 30, 60);
  }
  // Each of lanbed's subcommands a subsection of its own.
  const std::string lanbed =
      lanbed::Run({"gzip", "-dc", root_ + "/usr/share/man/man1/lanbed.1.gz"}).out;
  for (const char* heading : {".SS \"run:\"", ".SS \"up:\"", ".SS \"down:\""})
    EXPECT_NE(lanbed.find(heading), std::string::npos) << heading;
}

TEST_F(DebianPackage, DeclaresWhatItNeeds) {
  const auto fields = lanbed::Run({"dpkg-deb", "--field", kPackage, "Package", "Version",
                                   "Architecture", "Depends", "Recommends", "Suggests"});
  ASSERT_EQ(fields.exit_code, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: quenby-tools\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: 4.5.0\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Architecture: " QUENBY_DEB_ARCHITECTURE "\n"), std::string::npos);
  // lanbed runs ip and sysctl; the programs' libraries come from dpkg-shlibdeps.
  for (const char* dependency : {"iproute2", "procps", "libc6 (>= ", "libstdc++6 (>= "})
    EXPECT_NE(fields.out.find(dependency), std::string::npos) << fields.out;
  // quenbyctl loads libsmbclient when an install runs and GIO when a mount does, and mounts
  // through GVfs, saying so when any is missing; nothing else needs them, so neither library is
  // a dependency.
  EXPECT_NE(fields.out.find("Recommends: libsmbclient, libglib2.0-0, gvfs-backends, gvfs-fuse, "
                            "dbus-user-session\n"),
            std::string::npos)
      << fields.out;
  for (const char* loaded : {"libsmbclient", "libglib"})
    EXPECT_GT(fields.out.find(loaded), fields.out.find("Recommends: ")) << fields.out;
  // quenbyctl web --open runs xdg-open, and says so when it is missing.
  EXPECT_NE(fields.out.find("Suggests: xdg-utils, samba\n"), std::string::npos) << fields.out;
  // Essential packages (unshare's util-linux, hostname, sh's dash) are not named.
  const std::string depends = fields.out.substr(fields.out.find("Depends: ") + 9);
  std::istringstream names(depends);
  for (std::string name; std::getline(names, name, ',');) {
    name = name.substr(name.find_first_not_of(' '));
    name = name.substr(0, name.find_first_of(" \n"));
    const auto essential = lanbed::Run({"dpkg-query", "-W", "-f=${Essential}", name});
    EXPECT_NE(essential.out, "yes") << name;
  }
}

// The build script takes its folders relative to where it is started, and gives the same
// archive.
TEST_F(DebianPackage, BuildsTheSameFromRelativeFolders) {
  const fs::path work = root_ + "-relative";
  fs::create_directories(work);
  const auto relative = [&](const std::string& path) { return fs::relative(path, work).string(); };
  const auto built = lanbed::Run(
      {"sh", "-c", "cd \"$0\" && exec \"$@\"", work.string(),
       QUENBY_SOURCE_DIR "/packaging/debian/build-deb.sh", "4.5.0", QUENBY_DEB_ARCHITECTURE,
       relative(QUENBY_RELEASE_OUT), relative(kManualFolder), "stage", "again.deb"},
      seconds(60));
  EXPECT_EQ(built.exit_code, 0) << built.err;
  EXPECT_TRUE(lanbed::ReadFile((work / "again.deb").string()) == lanbed::ReadFile(kPackage));
  fs::remove_all(work);
}

TEST_F(DebianPackage, ProgramsAreStrippedReleaseBuilds) {
  for (const auto& [program, help] : kPrograms) {
    const std::string path = root_ + "/usr/bin/" + program;
    const auto kind = lanbed::Run({"file", "--brief", path});
    EXPECT_NE(kind.out.find(", stripped"), std::string::npos) << program << ": " << kind.out;
    const auto dynamic = lanbed::Run({"readelf", "--dynamic", "--wide", path});
    for (const char* sanitizer : {"libasan", "libubsan"})
      EXPECT_EQ(dynamic.out.find(sanitizer), std::string::npos)
          << program << " needs " << sanitizer;
  }
}

TEST_F(DebianPackage, ExtractedProgramsRun) {
  const std::string bad_config = root_ + "/bad-config.json";
  lanbed::WriteFile(bad_config, R"({"device_id": "not hex", "name": "X"})");
  // Refused as a config, not left to fail at the socket.
  const std::string bad_group = root_ + "/bad-group.json";
  lanbed::WriteFile(bad_group, R"({"device_id": "0014fd2a3b4c", "ip": "10.0.0.5",
                                   "netmask": "255.0.0.0", "name": "X", "group": "10.0.0.1"})");
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string says;  // in its output or error output
  } cases[] = {
      {{"quenbyctl", "--help"}, 0, "discover"},           {{"nasemu", bad_config}, 2, "device_id"},
      {{"nasemu", bad_group}, 2, "config field 'group'"}, {{"nasemu", "--help"}, 0, "Exit status"},
      {{"nasemu", "--version"}, 0, "nasemu 4.5.0.0"},     {{"lanbed", "--help"}, 0, "run"},
      {{"lanbed", "--version"}, 0, "lanbed 4.5.0.0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{"unshare", "--net", root_ + "/usr/bin/" + c.argv[0]};
    argv.insert(argv.end(), c.argv.begin() + 1, c.argv.end());
    const auto result = lanbed::Run(argv);
    EXPECT_EQ(result.exit_code, c.status) << c.argv[0] << ": " << result.err;
    EXPECT_NE((result.out + result.err).find(c.says), std::string::npos)
        << c.argv[0] << ": " << result.out << result.err;
  }
}

}  // namespace
}  // namespace quenby::test
