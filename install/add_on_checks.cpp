#include "install/add_on_checks.h"

#include "install/device_status.h"
#include "install/payload_catalogue.h"

namespace quenby {

namespace {

constexpr int kLanguageQueryAttempts = 10;
constexpr int kBitTorrentStatusAttempts = 15;
constexpr int kBitTorrentSupportAttempts = 15;
constexpr int kWesternEuropeanRow = 2;

constexpr const char* kUnicodeMessage = "This device supports Unicode.";
constexpr const char* kNoLanguageOptionsMessage =
    "Multi-language options are not supported on this device.";

const char* LanguageMessage(int status) {
  switch (status) {
    case 1:
      return kNoDiskMessage;
    case 2:
      return kFormatMessage;
    case 3:
      return nullptr;
    case 4:
      return kUnicodeMessage;
    default:
      return kNoLanguageOptionsMessage;
  }
}

// The pause after a query: always in the window, otherwise only when another query follows.
void PauseAfterQuery(const AddOnTiming& timing, const AddOnPause& pause, unsigned ms,
                     bool another_follows) {
  if (timing.pause_after_every_query || another_follows) pause(ms);
}

}  // namespace

bool NeedsExtendedCodepages(int row) {
  return row >= 3 && row <= 5;
}

LanguageCheck CheckLanguageDevice(ProtocolState& state, const AddOnTiming& timing,
                                  const AddOnPause& pause, const PreCheckAsking& asking) {
  RequestContext& context = state.context;
  LanguageCheck check;
  for (int attempt = 0; attempt < kLanguageQueryAttempts; ++attempt) {
    context.ideok.Clear();
    if (QueryIdeokAnswer(state) == QueryAnswer::None && asking.silence_ends) {
      check.unanswered = Operation::QueryIdeok;
      return check;
    }
    check.status = StatusNumber(context.ideok.view());
    const bool known = check.status >= 1 && check.status <= 5;
    PauseAfterQuery(timing, pause, timing.language_query_pause_ms,
                    !known && attempt + 1 < kLanguageQueryAttempts);
    if (known) break;
  }
  if (check.status == 5) {
    check.extended = true;
    check.status = 3;
    context.ideok.Set("3");
  }
  check.message = LanguageMessage(check.status);
  check.open_web_page = check.status == 2;  // where the disk is formatted
  if (check.message != nullptr) return check;
  if (asking.until_verdict && asking.chosen_row && NeedsExtendedCodepages(*asking.chosen_row) &&
      !check.extended) {
    check.message = kFirmwareMessage;
    return check;
  }

  const int attempts = asking.chosen_row ? 1 : kLanguageQueryAttempts;
  std::optional<int> row;
  for (int attempt = 0; attempt < attempts && !row; ++attempt) {
    context.codepage.Clear();
    const QueryAnswer answer = QueryCodepageAnswer(state);
    if (answer == QueryAnswer::None && asking.silence_ends) {
      check.unanswered = Operation::QueryCodepage;
      return check;
    }
    if (answer == QueryAnswer::Written) check.codepage = context.codepage.str();
    row = LanguageRowOfCodepage(context.codepage.view());
    PauseAfterQuery(timing, pause, timing.language_query_pause_ms, !row && attempt + 1 < attempts);
  }
  check.row = row.value_or(kWesternEuropeanRow);
  return check;
}

BitTorrentCheck CheckBitTorrentDevice(ProtocolState& state, const AddOnTiming& timing,
                                      const AddOnPause& pause, const PreCheckAsking& asking) {
  RequestContext& context = state.context;
  BitTorrentCheck check;
  // quenbyctl's silence ending: the check ends at a question left unanswered.
  const auto silent = [&](QueryAnswer answer, Operation asked) {
    if (answer != QueryAnswer::None || !asking.silence_ends) return false;
    check.unanswered = asked;
    return true;
  };
  int status = 0;
  for (int attempt = 0; attempt < kBitTorrentStatusAttempts; ++attempt) {
    context.ideok.Clear();
    const QueryAnswer answer = QueryIdeokAnswer(state);
    if (silent(answer, Operation::QueryIdeok)) return check;
    status = StatusNumber(context.ideok.view());
    const bool known =
        (status >= 1 && status <= 4) || (status == 5 && answer == QueryAnswer::Written);
    PauseAfterQuery(timing, pause, timing.bt_status_pause_ms,
                    !known && attempt + 1 < kBitTorrentStatusAttempts);
    if (known) break;
  }
  if (status >= 3 && status <= 5) {
    context.ideok.Set("3");
    status = 3;
  }

  // The window asks whatever the disk status: the device hears the same questions in every case.
  context.bt_firmware.Clear();
  const bool support_decides = status == 3 || !asking.until_verdict;
  const QueryAnswer answered = support_decides ? QueryBtFirmwareAnswer(state) : QueryAnswer::None;
  if (support_decides && silent(answered, Operation::QueryBtFirmware)) return check;
  const bool final_no =
      StatusNumber(context.bt_firmware.view()) == 2 && answered == QueryAnswer::Written;
  if (support_decides) PauseAfterQuery(timing, pause, timing.bt_first_support_pause_ms, !final_no);
  if (support_decides && !final_no) {
    for (int attempt = 0; attempt < kBitTorrentSupportAttempts; ++attempt) {
      context.bt_firmware.Clear();
      if (silent(QueryBtFirmwareAnswer(state), Operation::QueryBtFirmware)) return check;
      const bool yes = StatusNumber(context.bt_firmware.view()) == 1;
      PauseAfterQuery(timing, pause, timing.bt_support_pause_ms,
                      !yes && attempt + 1 < kBitTorrentSupportAttempts);
      if (yes) break;
    }
  }
  const bool supported = StatusNumber(context.bt_firmware.view()) == 1;

  if (status == 1) {
    check.message = kNoDiskMessage;
  } else if (status == 2) {
    check.message = kFormatMessage;
    check.open_web_page = true;  // where the disk is formatted
  } else if (status == 3 && supported) {
    check.supported = true;
  } else {
    check.message = kBitTorrentUnsupportedMessage;
  }
  return check;
}

}  // namespace quenby
