// The Configuration button's decisions: the addresses it opens, the command lines and their
// rooms, and the browser choice with its explorer fallback.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "host/web_launcher.h"

namespace quenby {
namespace {

const std::string kIp = "10.77.1.10";
const std::string kUrl = "http://10.77.1.10";

TEST(WebLauncher, OpensOnlyAPlainDottedQuad) {
  const struct {
    std::string text;
    bool plain;
  } cases[] = {
      {"10.77.1.10", true},
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"010.77.1.10", false},  // a leading zero reads as octal elsewhere
      {"0x0a.77.1.10", false},
      {"10.77.266", false},  // a classic short form of another address
      {"10.77.1.256", false},
      {"10.77.1.10 ", false},
      {" 10.77.1.10", false},
      {std::string("10.77.1.10\0", 11), false},
      {"10.77.1.10/", false},
      {"NAS1", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainDottedQuad(c.text), c.plain) << c.text;
}

TEST(WebLauncher, CommandLinesFitTheirRoomWholeOrAreNotBuilt) {
  const std::string quoted = "\"C:\\Program Files\\Wayfarer\\wayfarer.exe\" -osint -url";
  // With " http://10.77.1.10" (18 characters) a registered command of 109 makes 127.
  const std::string longest(127 - 18, 'c');
  EXPECT_EQ(BrowserCommand(quoted, kIp), quoted + " " + kUrl);
  EXPECT_EQ(BrowserCommand(longest, kIp), longest + " " + kUrl);
  EXPECT_EQ(BrowserCommand(longest + "c", kIp), std::nullopt);
  EXPECT_EQ(ExplorerCommand(kIp), "explorer " + kUrl);
  EXPECT_EQ(ExplorerCommand(std::string(127 - 16, '1')),
            "explorer http://" + std::string(111, '1'));
  EXPECT_EQ(ExplorerCommand(std::string(112, '1')), std::nullopt);
  EXPECT_EQ(CheckUrl(kIp), kUrl);
  EXPECT_EQ(CheckUrl(std::string(63 - 7, '1')), "http://" + std::string(56, '1'));
  EXPECT_EQ(CheckUrl(std::string(57, '1')), std::nullopt);
  EXPECT_EQ(BrowserCommandKey("Wayfarer"),
            "Software\\Clients\\StartMenuInternet\\Wayfarer\\shell\\open\\command");
  const std::size_t key_frame = std::string("Software\\Clients\\StartMenuInternet\\").size() +
                                std::string("\\shell\\open\\command").size();
  EXPECT_TRUE(BrowserCommandKey(std::string(511 - key_frame, 'k')));
  EXPECT_FALSE(BrowserCommandKey(std::string(512 - key_frame, 'k')));
  // A zero inside would end the C text there: the command would be cut.
  EXPECT_EQ(BrowserCommand(std::string("wayfarer\0 -x", 12), kIp), std::nullopt);
}

TEST(WebLauncher, InternetExplorerIsAKeyNameWithIeInCapitals) {
  const struct {
    const char* name;
    bool explorer;
  } cases[] = {
      {"IEXPLORE.EXE", true}, {"Stand-In IE", true}, {"xIEx", true}, {"iexplore.exe", false},
      {"Fieldie", false},     {"Wayfarer", false},   {"I E", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsInternetExplorer(c.name), c.explorer) << c.name;
}

TEST(WebLauncher, RegistryTextsThatDoNotFitWholeAreEmpty) {
  const std::string longest(119, 'r');
  const struct {
    bool is_text;
    std::string data;
    std::string text;
  } cases[] = {
      {true, std::string("wayfarer.exe\0", 13), "wayfarer.exe"},
      {true, "wayfarer.exe", "wayfarer.exe"},  // stored without its zero
      {true, longest + '\0', longest},
      {true, longest + 'r', ""},  // the whole buffer and no zero in it
      {true, std::string("one\0two\0", 8), "one"},
      {true, std::string("\0", 1), ""},
      {true, "", ""},
      {false, std::string("wayfarer.exe\0", 13), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegistryValueText(c.is_text, c.data), c.text) << c.data.size() << " bytes";
}

// The registry as a table of default values, and the starts as a script of results.
struct BrowserCase {
  const char* what;
  std::map<std::string, std::string> registry;
  std::vector<unsigned> results;  // of the starts in turn; 33 (started) once they run out
  std::vector<std::string> started;
};

const std::string kNameKey = "Software\\Clients\\StartMenuInternet";
std::string CommandKey(const std::string& browser) {
  return kNameKey + "\\" + browser + "\\shell\\open\\command";
}

const std::string kWayfarer = "\"C:\\Program Files\\Wayfarer\\wayfarer.exe\" -new-window";
const std::string kExplorer = "explorer " + kUrl;
const std::string kFits(127 - 18, 'c');

std::vector<BrowserCase> BrowserCases() {
  const std::map<std::string, std::string> wayfarer = {{kNameKey, "Wayfarer"},
                                                       {CommandKey("Wayfarer"), kWayfarer}};
  const std::string opened = kWayfarer + " " + kUrl;
  return {
      {"another browser", wayfarer, {}, {opened}},
      {"file not found", wayfarer, {2}, {opened, kExplorer}},
      {"path not found", wayfarer, {3}, {opened, kExplorer}},
      {"not a program", wayfarer, {11}, {opened, kExplorer}},
      {"another failure", wayfarer, {5}, {opened}},
      {"no result at all", wayfarer, {0}, {opened}},
      {"the fallback's result is ignored", wayfarer, {2, 2}, {opened, kExplorer}},
      {"Internet Explorer, whatever is registered",
       {{kNameKey, "IEXPLORE.EXE"}, {CommandKey("IEXPLORE.EXE"), kWayfarer}},
       {},
       {kExplorer}},
      {"Internet Explorer that fails", {{kNameKey, "IEXPLORE.EXE"}}, {3}, {kExplorer, kExplorer}},
      {"ie in small letters is another browser",
       {{kNameKey, "Fieldie"}, {CommandKey("Fieldie"), "fieldie.exe"}},
       {},
       {"fieldie.exe " + kUrl}},
      {"no default browser", {}, {}, {kExplorer}},
      {"nothing registered for it", {{kNameKey, "Wayfarer"}}, {}, {kExplorer}},
      {"a command that just fits",
       {{kNameKey, "Wayfarer"}, {CommandKey("Wayfarer"), kFits}},
       {},
       {kFits + " " + kUrl}},
      {"a command too long to start whole",
       {{kNameKey, "Wayfarer"}, {CommandKey("Wayfarer"), kFits + "c"}},
       {},
       {kExplorer}},
  };
}

TEST(WebLauncher, StartsTheDefaultBrowserOrFallsBackToExplorer) {
  for (const BrowserCase& c : BrowserCases()) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> started;
    const ReadDefaultValue read = [&](const std::string& subkey) {
      const auto found = c.registry.find(subkey);
      return found == c.registry.end() ? std::string() : found->second;
    };
    const StartCommand start = [&](const std::string& command) {
      started.push_back(command);
      return started.size() <= c.results.size() ? c.results[started.size() - 1] : 33u;
    };
    OpenInDefaultBrowser(kIp, read, start);
    EXPECT_EQ(started, c.started);
  }
}

}  // namespace
}  // namespace quenby
