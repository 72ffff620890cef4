// The Configuration button's decisions: the addresses it opens, the command lines and their
// rooms, the browser choice with its explorer fallback, and the verdict of the reachability check
// against workers that come late.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>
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

// A check as the handler and its worker run it, the worker's part done at a chosen look.
struct WaitCase {
  int verdict_before_look;  // 1 to 3; 0: never
  bool answered;
  bool result;
  int sleeps;
};

TEST(ReachVerdict, TheWaitLooksThreeTimesWithTwoSleeps) {
  const WaitCase cases[] = {
      {1, true, true, 0},   {2, true, true, 1},   {3, true, true, 2},   {0, true, false, 2},
      {1, false, false, 0}, {2, false, false, 1}, {3, false, false, 2},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "verdict before look " << c.verdict_before_look
                                    << (c.answered ? ", answered" : ", not answered"));
    ReachResult result;
    result.BeginCheck();
    const auto check = result.JoinCheck([] {});
    ASSERT_TRUE(check);
    int sleeps = 0;
    if (c.verdict_before_look == 1) result.Store(*check, c.answered);
    const bool answered = AwaitReachVerdict(result, [&] {
      ++sleeps;
      if (c.verdict_before_look == sleeps + 1) result.Store(*check, c.answered);
    });
    EXPECT_EQ(answered, c.result);
    EXPECT_EQ(sleeps, c.sleeps);
    EXPECT_EQ(result.value(), 0);  // pending again
    result.Store(*check, true);    // the worker after its wait: not taken
    EXPECT_EQ(result.value(), 0);
  }
}

// A worker on a thread of its own that joins the check waited for and stores its verdict once
// the test lets it.
class Worker {
 public:
  Worker(ReachResult& result, bool answered) {
    thread_ = std::thread([&result, answered, go = go_.get_future(), this]() mutable {
      const auto check = result.JoinCheck([this] { ++address_reads_; });
      joined_.set_value(check.has_value());
      go.wait();
      if (check) result.Store(*check, answered);
      stored_.set_value();
    });
  }
  ~Worker() {
    if (!released_) go_.set_value();
    thread_.join();
  }

  bool Joined() { return joined_.get_future().get(); }
  void StoreNow() {
    released_ = true;
    go_.set_value();
    stored_.get_future().wait();
  }
  int address_reads() const { return address_reads_; }

 private:
  std::promise<void> go_;
  std::promise<bool> joined_;
  std::promise<void> stored_;
  bool released_ = false;
  int address_reads_ = 0;
  std::thread thread_;
};

TEST(ReachVerdict, AWorkerThatOutlivesItsWaitNeverDecidesALaterClick) {
  ReachResult result;
  const auto no_sleep = [] {};

  // The first click's worker hangs in its connection attempt past the wait.
  result.BeginCheck();
  Worker late(result, true);
  ASSERT_TRUE(late.Joined());
  EXPECT_FALSE(AwaitReachVerdict(result, no_sleep));

  // The next click: its own worker says no, then the late one says yes.
  result.BeginCheck();
  Worker current(result, false);
  ASSERT_TRUE(current.Joined());
  late.StoreNow();
  EXPECT_EQ(result.value(), 0);
  current.StoreNow();
  EXPECT_EQ(result.value(), -1);
  EXPECT_FALSE(AwaitReachVerdict(result, no_sleep));
  EXPECT_EQ(late.address_reads(), 1);
  EXPECT_EQ(current.address_reads(), 1);
}

TEST(ReachVerdict, AWorkerThatStartsAfterItsWaitReadsNothing) {
  ReachResult result;
  result.BeginCheck();
  EXPECT_FALSE(AwaitReachVerdict(result, [] {}));
  Worker late(result, true);
  EXPECT_FALSE(late.Joined());
  late.StoreNow();
  EXPECT_EQ(late.address_reads(), 0);
  EXPECT_EQ(result.value(), 0);
}

}  // namespace
}  // namespace quenby
