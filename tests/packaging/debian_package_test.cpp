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
const char kManualPage[] = QUENBY_MANUAL_PAGE;
const char* const kPrograms[] = {"quenbyctl", "nasemu", "lanbed"};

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

TEST_F(DebianPackage, LintianReportsNoError) {
  const auto result = lanbed::Run({"lintian", "--fail-on", "error", kPackage}, seconds(300));
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  for (const std::string& line : Lines(result.out)) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

TEST_F(DebianPackage, HoldsTheProgramsAndTheirDocumentation) {
  std::map<std::string, std::string> expected = {
      {"./usr/bin/quenbyctl", "-rwxr-xr-x root/root"},
      {"./usr/bin/nasemu", "-rwxr-xr-x root/root"},
      {"./usr/bin/lanbed", "-rwxr-xr-x root/root"},
      {"./usr/share/doc/quenby-tools/copyright", "-rw-r--r-- root/root"},
      {"./usr/share/doc/quenby-tools/README.md.gz", "-rw-r--r-- root/root"},
      {"./usr/share/doc/quenby-tools/changelog.gz", "-rw-r--r-- root/root"},
      {"./usr/share/man/man1/quenbyctl.1.gz", "-rw-r--r-- root/root"}};
  std::map<std::string, std::string> files;
  for (const auto& [path, mode] : Contents())
    if (mode[0] != 'd') files[path] = mode;
  EXPECT_EQ(files, expected);

  const auto page = lanbed::Run({"gzip", "-dc", root_ + "/usr/share/man/man1/quenbyctl.1.gz"});
  EXPECT_TRUE(page.out == lanbed::ReadFile(kManualPage)) << "not the build's manual page";
  const auto readme =
      lanbed::Run({"gzip", "-dc", root_ + "/usr/share/doc/quenby-tools/README.md.gz"});
  EXPECT_TRUE(readme.out == lanbed::ReadFile(QUENBY_SOURCE_DIR "/README.md"));
}

TEST_F(DebianPackage, DeclaresWhatItNeeds) {
  const auto fields = lanbed::Run(
      {"dpkg-deb", "--field", kPackage, "Package", "Version", "Architecture", "Depends"});
  ASSERT_EQ(fields.exit_code, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: quenby-tools\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: 4.5.0\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Architecture: " QUENBY_DEB_ARCHITECTURE "\n"), std::string::npos);
  // lanbed runs ip; the programs' libraries come from dpkg-shlibdeps.
  for (const char* dependency : {"iproute2", "libc6 (>= ", "libstdc++6 (>= "})
    EXPECT_NE(fields.out.find(dependency), std::string::npos) << fields.out;
}

TEST_F(DebianPackage, ProgramsAreStrippedReleaseBuilds) {
  for (const char* program : kPrograms) {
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
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string says;  // in its output or error output
  } cases[] = {
      {{"quenbyctl", "--help"}, 0, "discover"},
      {{"nasemu", bad_config}, 2, "device_id"},
      {{"lanbed", "--help"}, 0, "run"},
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
