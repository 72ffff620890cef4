// What the Windows packages hold, read natively: the setup program's own version resource and
// the portable zip's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "testbed/process.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// A text as a version resource stores it: UTF-16, little-endian.
std::string Wide(const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return wide;
}

std::string WithWindowsLineEnds(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST(WindowsPackages, SetupCarriesItsOwnVersion) {
  const std::string setup = lanbed::ReadFile(QUENBY_SETUP);
  // VS_FIXEDFILEINFO begins with its signature; file and product version follow it.
  const std::size_t fixed = setup.find(std::string("\xBD\x04\xEF\xFE", 4));
  ASSERT_NE(fixed, std::string::npos) << "no version resource";
  EXPECT_EQ(U32(setup, fixed + 8), 0x00040005u);   // file version 4.5
  EXPECT_EQ(U32(setup, fixed + 12), 0x00000000u);  // .0.0
  EXPECT_EQ(U32(setup, fixed + 16), 0x00040005u);  // product version 4.5
  EXPECT_EQ(U32(setup, fixed + 20), 0x00000000u);  // .0.0
  for (const char* text : {"Veltrow Quenby Utility", "4.5.0.0", "Veltrow"})
    EXPECT_NE(setup.find(Wide(text)), std::string::npos) << text;
}

TEST(WindowsPackages, ZipHoldsTheProgramsAndHowToStartThem) {
  const std::string folder = testing::TempDir() + "/quenby-zip-" + std::to_string(getpid());
  fs::remove_all(folder);
  const auto listed = lanbed::Run({"python3", "-m", "zipfile", "-l", QUENBY_ZIP});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  const auto extracted = lanbed::Run({"python3", "-m", "zipfile", "-e", QUENBY_ZIP, folder});
  ASSERT_EQ(extracted.exit_code, 0) << extracted.err;

  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  EXPECT_EQ(files,
            (std::set<std::string>{"quenby-4.5.0/README.txt", "quenby-4.5.0/quenby.exe",
                                   "quenby-4.5.0/quenbyctl.exe", "quenby-4.5.0/docs/windows.md"}));
  for (const char* name : {"quenby.exe", "quenbyctl.exe"})
    EXPECT_TRUE(lanbed::ReadFile(folder + "/quenby-4.5.0/" + name) ==
                lanbed::ReadFile(std::string(QUENBY_WIN32_OUT) + "/" + name))
        << name << " differs from the build";
  // The page quenbyctl.exe's messages name, where they name it: the project's, line for line,
  // with Windows line ends.
  EXPECT_EQ(lanbed::ReadFile(folder + "/quenby-4.5.0/docs/windows.md"),
            WithWindowsLineEnds(lanbed::ReadFile(QUENBY_SOURCE_DIR "/docs/windows.md")));
  // Read in Notepad: Windows line ends, and it names both programs.
  const std::string readme = lanbed::ReadFile(folder + "/quenby-4.5.0/README.txt");
  EXPECT_NE(readme.find("quenby.exe"), std::string::npos);
  EXPECT_NE(readme.find("quenbyctl.exe discover\r\n"), std::string::npos);
  EXPECT_EQ(readme.find("@"), std::string::npos) << "a placeholder was left";
  // The firewall rules the setup program adds, each command whole on its line, as an
  // administrator's prompt in the folder runs it, and the commands that remove them.
  for (const char* program : {"quenby.exe", "quenbyctl.exe"}) {
    const std::string rule = std::string("netsh advfirewall firewall ") +
                             "%s rule name=\"Veltrow Quenby Utility (" + program + ")\" dir=in";
    const auto command = [&](const std::string& verb) {
      std::string text = rule;
      text.replace(text.find("%s"), 2, verb);
      return "  " + text;
    };
    for (const char* profile : {"private,domain", "public remoteip=localsubnet"})
      EXPECT_NE(readme.find(command("add") + " action=allow program=\"%CD%\\" + program +
                            "\" protocol=UDP profile=" + profile + " enable=yes\r\n"),
                std::string::npos)
          << program << " " << profile;
    EXPECT_NE(readme.find(command("delete") + "\r\n"), std::string::npos) << program;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quenby::test
