// The add-on pre-checks against nasemu's device on the scripted LAN, with a pause that records
// what it was asked instead of sleeping: how often each question is asked, the pauses between,
// and the verdicts and messages.
#include "install/add_on_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/emulated_device.h"

namespace quenby::testing {
namespace {

using nlohmann::json;
using Pauses = std::vector<unsigned>;

constexpr const char* kUnicode = "This device supports Unicode.";
constexpr const char* kNoOptions = "Multi-language options are not supported on this device.";

// Distinct from the real pauses, so that each pause shows which wait it is.
constexpr AddOnTiming kTiming{.language_query_pause_ms = 11,
                              .bt_status_pause_ms = 22,
                              .bt_first_support_pause_ms = 33,
                              .bt_support_pause_ms = 44};

int Asked(const EmulatedDevice& device, SubCode query) {
  return static_cast<int>(std::count(device.queries.begin(), device.queries.end(), query));
}

Pauses Repeated(unsigned pause, int times) {
  return Pauses(static_cast<std::size_t>(times), pause);
}
Pauses Then(Pauses first, const Pauses& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct LanguageCase {
  const char* what;
  json device;
  const char* message;  // nullptr: the dialog shows
  bool open_web_page;
  bool extended;
  int row;
  int status_queries;
  int codepage_queries;
};

TEST(LanguageCheck, TheDiskStatusAndCodePageDecideTheDialog) {
  const json answers_after_two_zeros = {{"value", "0"}, {"times", 2}, {"then", "3"}};
  const LanguageCase cases[] = {
      {"no disk", {{"ideok", "1"}}, kNoDiskMessage, false, false, 2, 1, 0},
      {"unformatted: the web page follows", {{"ideok", "2"}}, kFormatMessage, true, false, 2, 1, 0},
      {"Unicode", {{"ideok", "4"}}, kUnicode, false, false, 2, 1, 0},
      {"another status", {{"ideok", "7"}}, kNoOptions, false, false, 2, 10, 0},
      {"silence", json::object(), kNoOptions, false, false, 2, 10, 0},
      {"status 5 with code page 857: Turkish, allowed",
       {{"ideok", "5"}, {"codepage", "857"}},
       nullptr,
       false,
       true,
       5,
       1,
       1},
      {"status 3 with code page 857: Turkish selected, not allowed",
       {{"ideok", "3"}, {"codepage", "857"}},
       nullptr,
       false,
       false,
       5,
       1,
       1},
      {"code page 437: Western European after ten queries",
       {{"ideok", "3"}, {"codepage", "437"}},
       nullptr,
       false,
       false,
       2,
       1,
       10},
      {"ready after two answers of 0",
       {{"ideok", answers_after_two_zeros}, {"codepage", "950"}},
       nullptr,
       false,
       false,
       0,
       3,
       1},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    Pauses pauses;
    const LanguageCheck check =
        CheckLanguageDevice(device.state, kTiming, [&](unsigned ms) { pauses.push_back(ms); });
    if (c.message == nullptr) {
      EXPECT_EQ(check.message, nullptr);
      EXPECT_EQ(check.status, 3);
      EXPECT_EQ(check.row, c.row);
    } else {
      EXPECT_STREQ(check.message, c.message);
    }
    EXPECT_EQ(check.open_web_page, c.open_web_page);
    EXPECT_EQ(check.extended, c.extended);
    if (c.extended) {
      EXPECT_EQ(device.state.context.ideok.view(), "3");
    }
    EXPECT_EQ(Asked(device, SubCode::QueryIdeok), c.status_queries);
    EXPECT_EQ(Asked(device, SubCode::QueryCodepage), c.codepage_queries);
    EXPECT_EQ(pauses, Repeated(11, c.status_queries + c.codepage_queries));
    EXPECT_TRUE(device.sets.empty());
  }
}

TEST(LanguageCheck, ExtendedCodePagesAreRowsThreeToFive) {
  for (int row = -1; row <= 9; ++row)
    EXPECT_EQ(NeedsExtendedCodepages(row), row >= 3 && row <= 5) << row;
}

struct BitTorrentCase {
  const char* what;
  json device;
  bool supported;
  const char* message;  // when not supported
  bool open_web_page;
  Pauses pauses;
};

TEST(BitTorrentCheck, TheDiskStatusAndSupportDecideWhetherToInstall) {
  const json support_after_two_zeros = {{"value", "0"}, {"times", 2}, {"then", "1"}};
  const BitTorrentCase cases[] = {
      {"a Unicode disk with support counts as ready",
       {{"ideok", "4"}, {"bt_firmware", "1"}},
       true,
       nullptr,
       false,
       {22, 33, 44}},
      {"status 5 with support",
       {{"ideok", "5"}, {"bt_firmware", "1"}},
       true,
       nullptr,
       false,
       {22, 33, 44}},
      {"support 2 at the first answer: one support query only",
       {{"ideok", "3"}, {"bt_firmware", "2"}},
       false,
       kBitTorrentUnsupportedMessage,
       false,
       {22, 33}},
      {"support after two answers of 0",
       {{"ideok", "3"}, {"bt_firmware", support_after_two_zeros}},
       true,
       nullptr,
       false,
       {22, 33, 44, 44}},
      {"no disk: support is asked all the same",
       {{"ideok", "1"}, {"bt_firmware", "1"}},
       false,
       kNoDiskMessage,
       false,
       {22, 33, 44}},
      {"unformatted: the web page follows",
       {{"ideok", "2"}, {"bt_firmware", "2"}},
       false,
       kFormatMessage,
       true,
       {22, 33}},
      {"another status",
       {{"ideok", "7"}, {"bt_firmware", "1"}},
       false,
       kBitTorrentUnsupportedMessage,
       false,
       Then(Repeated(22, 15), {33, 44})},
      {"silence throughout", json::object(), false, kBitTorrentUnsupportedMessage, false,
       Then(Repeated(22, 15), Then({33}, Repeated(44, 15)))},
  };
  for (const BitTorrentCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    Pauses pauses;
    const BitTorrentCheck check =
        CheckBitTorrentDevice(device.state, kTiming, [&](unsigned ms) { pauses.push_back(ms); });
    EXPECT_EQ(check.supported, c.supported);
    if (c.message == nullptr) {
      EXPECT_EQ(check.message, nullptr);
    } else {
      EXPECT_STREQ(check.message, c.message);
    }
    EXPECT_EQ(check.open_web_page, c.open_web_page);
    EXPECT_EQ(pauses, c.pauses);
    EXPECT_EQ(Asked(device, SubCode::QueryIdeok) + Asked(device, SubCode::QueryBtFirmware),
              static_cast<int>(c.pauses.size()));
    EXPECT_TRUE(device.sets.empty());
  }
}

// A ready disk's status stays in the context as 3, whichever ready status the device gave.
TEST(BitTorrentCheck, AReadyDiskIsLeftAsThree) {
  EmulatedDevice device({{"ideok", "5"}, {"bt_firmware", "1"}});
  CheckBitTorrentDevice(device.state, kTiming, [](unsigned) {});
  EXPECT_EQ(device.state.context.ideok.view(), "3");
}

// quenbyctl's pacing: the same questions, a pause only where another question follows.
TEST(AddOnChecks, WithoutAPauseAfterEveryQueryOnlyTheLastPausesGo) {
  AddOnTiming command_line = kTiming;
  command_line.pause_after_every_query = false;
  const json two_zeros_then_ready = {{"value", "0"}, {"times", 2}, {"then", "3"}};
  struct Case {
    const char* what;
    bool bit_torrent;
    json device;
    int questions;
    Pauses pauses;
  } cases[] = {
      {"language: ready after two answers of 0",
       false,
       {{"ideok", two_zeros_then_ready}, {"codepage", "950"}},
       4,
       {11, 11}},
      {"language: silence", false, json::object(), 10, Repeated(11, 9)},
      {"BitTorrent: supported", true, {{"ideok", "3"}, {"bt_firmware", "1"}}, 3, {33}},
      {"BitTorrent: a final no", true, {{"ideok", "3"}, {"bt_firmware", "2"}}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    Pauses pauses;
    const auto record = [&](unsigned ms) { pauses.push_back(ms); };
    if (c.bit_torrent)
      CheckBitTorrentDevice(device.state, command_line, record);
    else
      CheckLanguageDevice(device.state, command_line, record);
    EXPECT_EQ(pauses, c.pauses);
    EXPECT_EQ(Asked(device, SubCode::QueryIdeok) + Asked(device, SubCode::QueryCodepage) +
                  Asked(device, SubCode::QueryBtFirmware),
              c.questions);
  }
}

// quenbyctl's asking, which ends at the verdict: the language is given, so the code page is
// asked once, to be reported, and not at all for a row the disk status already refuses; a disk
// status that ends the BitTorrent flow needs no support answer.
TEST(AddOnChecks, AskingUntilTheVerdictEndsAsSoonAsItIsKnown) {
  AddOnTiming command_line = kTiming;
  command_line.pause_after_every_query = false;
  constexpr int kWestern = 2, kCentral = 4;
  struct Case {
    const char* what;
    bool bit_torrent;
    int row;
    json device;
    const char* message;  // nullptr: the install may go on
    const char* codepage;
    int status_queries;
    int other_queries;  // code page or support
  } cases[] = {
      {"code page 437: asked once",
       false,
       kWestern,
       {{"ideok", "3"}, {"codepage", "437"}},
       nullptr,
       "437",
       1,
       1},
      {"code page unanswered: asked once", false, kWestern, {{"ideok", "3"}}, nullptr, "", 1, 1},
      {"Central European on status 3: the firmware message, no code page asked",
       false,
       kCentral,
       {{"ideok", "3"}, {"codepage", "437"}},
       kFirmwareMessage,
       "",
       1,
       0},
      {"Central European on status 5",
       false,
       kCentral,
       {{"ideok", "5"}, {"codepage", "852"}},
       nullptr,
       "852",
       1,
       1},
      {"no disk", false, kWestern, {{"ideok", "1"}, {"codepage", "850"}}, kNoDiskMessage, "", 1, 0},
      {"BitTorrent, no disk, support unanswered",
       true,
       0,
       {{"ideok", "1"}},
       kNoDiskMessage,
       "",
       1,
       0},
      {"BitTorrent, unformatted",
       true,
       0,
       {{"ideok", "2"}, {"bt_firmware", "1"}},
       kFormatMessage,
       "",
       1,
       0},
      {"BitTorrent, another status",
       true,
       0,
       {{"ideok", "7"}, {"bt_firmware", "1"}},
       kBitTorrentUnsupportedMessage,
       "",
       15,
       0},
      {"BitTorrent, ready with support",
       true,
       0,
       {{"ideok", "4"}, {"bt_firmware", "1"}},
       nullptr,
       "",
       1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    const PreCheckAsking asking{.until_verdict = true, .chosen_row = c.row};
    const auto pause = [](unsigned) {};
    const char* message = nullptr;
    std::string codepage;
    if (c.bit_torrent) {
      const BitTorrentCheck check =
          CheckBitTorrentDevice(device.state, command_line, pause, asking);
      message = check.message;
      EXPECT_EQ(check.supported, c.message == nullptr);
    } else {
      const LanguageCheck check = CheckLanguageDevice(device.state, command_line, pause, asking);
      message = check.message;
      codepage = check.codepage;
    }
    if (c.message == nullptr) {
      EXPECT_EQ(message, nullptr) << message;
    } else {
      EXPECT_STREQ(message, c.message);
    }
    EXPECT_EQ(codepage, c.codepage);
    EXPECT_EQ(Asked(device, SubCode::QueryIdeok), c.status_queries);
    EXPECT_EQ(Asked(device, SubCode::QueryCodepage) + Asked(device, SubCode::QueryBtFirmware),
              c.other_queries);
  }
}

// quenbyctl's checks: the first question the device leaves unanswered through its whole wait ends
// the check as silence, within that one wait (the window would ask on for 10 or 15 rounds and
// then say "not supported"); an answer too long for its field is an answer, never silence.
TEST(AddOnChecks, SilenceEndsTheCheckAtTheQuestionLeftUnanswered) {
  AddOnTiming command_line = kTiming;
  command_line.pause_after_every_query = false;
  const json never = {{"reply", "never"}};
  struct Case {
    const char* what;
    bool bit_torrent;
    json device;
    std::optional<Operation> unanswered;
    int status_queries;
  } cases[] = {
      {"language: the disk status unanswered", false, {{"ideok", never}}, Operation::QueryIdeok, 1},
      {"language: the code page unanswered",
       false,
       {{"ideok", "3"}, {"codepage", never}},
       Operation::QueryCodepage,
       1},
      {"language: a disk status too long for its field is an answer",
       false,
       {{"ideok", "123456789"}, {"codepage", "850"}},
       std::nullopt,
       10},
      {"BitTorrent: the disk status unanswered",
       true,
       {{"ideok", never}},
       Operation::QueryIdeok,
       1},
      {"BitTorrent: the support unanswered",
       true,
       {{"ideok", "3"}, {"bt_firmware", never}},
       Operation::QueryBtFirmware,
       1},
      {"BitTorrent: answered", true, {{"ideok", "3"}, {"bt_firmware", "1"}}, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    const PreCheckAsking asking{.until_verdict = true, .chosen_row = 2, .silence_ends = true};
    const auto pause = [](unsigned) {};
    const std::optional<Operation> unanswered =
        c.bit_torrent ? CheckBitTorrentDevice(device.state, command_line, pause, asking).unanswered
                      : CheckLanguageDevice(device.state, command_line, pause, asking).unanswered;
    EXPECT_EQ(unanswered, c.unanswered);
    EXPECT_EQ(Asked(device, SubCode::QueryIdeok), c.status_queries);
    if (c.unanswered) {
      // One query's wait, not ten or fifteen of them with their pauses.
      EXPECT_LE(device.clock.now, std::chrono::milliseconds(2 * 2310 + 100));
    }
    EXPECT_TRUE(device.sets.empty());
  }
  // The window's check asks on through a silent disk status, as its flow says.
  EmulatedDevice window_device(json{{"ideok", never}});
  const LanguageCheck window = CheckLanguageDevice(window_device.state, kTiming, [](unsigned) {});
  EXPECT_FALSE(window.unanswered);
  EXPECT_EQ(Asked(window_device, SubCode::QueryIdeok), 10);
}

}  // namespace
}  // namespace quenby::testing
