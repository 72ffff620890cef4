// The add-on flows' questions to the device before an installation, shared by the window's
// Language dialog and BitTorrent button and by quenbyctl: the disk status, the code page, the
// BitTorrent support, each asked as often and with the pauses the flow gives, and the verdicts
// and messages they lead to.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "install/add_on_timing.h"
#include "protocol/operations.h"

namespace quenby {

// Sleeps for the pause given, in milliseconds (the window: Sleep; tests: a fake clock).
using AddOnPause = std::function<void(unsigned ms)>;

// The Language dialog's message for rows 3, 4 and 5 on a device without them.
inline constexpr const char* kFirmwareMessage =
    "This codepage does not supported in this firmware.\n"
    "Please download the latest firmware from the support link.";
inline constexpr const char* kNoDiskMessage =
    "No hard drives were detected.\n"
    "Please verify that the hard drives are properly connected before continuing.";
inline constexpr const char* kFormatMessage = "Please format hard drive.";
inline constexpr const char* kBitTorrentUnsupportedMessage =
    "BitTorrent does not supported on this device now.";

// Rows 3, 4 and 5 ("Northern European", "Central European", "Turkish") need a device that
// reported disk status 5.
bool NeedsExtendedCodepages(int row);

// How far a pre-check asks. The window asks every question of its flow, each as often as the flow
// gives (the defaults); quenbyctl, told the language, stops as soon as the verdict is known.
struct PreCheckAsking {
  // Ends the asking once the answers so far decide the flow: a disk status that ends it needs no
  // BitTorrent support, a row that the status refuses needs no code page.
  bool until_verdict = false;
  // The row already chosen: its firmware verdict follows from the disk status alone, and the
  // device's code page, which would only preselect the window's row, is asked once, to be
  // reported.
  std::optional<int> chosen_row;
  // quenbyctl: a question the device leaves unanswered through its query's whole wait (sent
  // again within it) ends the check at once: the device is silent, which says nothing of its
  // disk. The window asks on and reads the silence as no status.
  bool silence_ends = false;
};

struct LanguageCheck {
  int status = 0;                 // the disk status after the queries, 5 already read as 3
  bool extended = false;          // the device reported 5: rows 3, 4 and 5 may be installed
  const char* message = nullptr;  // for any status but 3: the message that ends the flow
  bool open_web_page = false;     // status 2: the device's web page follows the message
  int row = 2;                    // status 3: the row of the device's code page ("Western European"
                                  // for any other)
  std::string codepage;           // the device's code page as it last answered; empty: no answer
  std::optional<Operation> unanswered;  // silence_ends: the question the device did not answer
};

// The Language dialog's queries: the disk status (up to 10 times, `pause` after each), then for
// a usable disk the code page (the same way). With a chosen row that needs the extended code
// pages on a device without them, `message` is the firmware message.
LanguageCheck CheckLanguageDevice(ProtocolState& state, const AddOnTiming& timing,
                                  const AddOnPause& pause, const PreCheckAsking& asking = {});

struct BitTorrentCheck {
  bool supported = false;               // the installation may go on
  const char* message = nullptr;        // when not: the message that ends the flow
  bool open_web_page = false;           // disk status 2
  std::optional<Operation> unanswered;  // silence_ends: the question the device did not answer
};

// The BitTorrent button's pre-check: the disk status (up to 15 times), then the support (once,
// and up to 15 more unless the first answer was a final 2); both are asked in every case, unless
// `asking` ends at the verdict: then the support only for a ready disk.
BitTorrentCheck CheckBitTorrentDevice(ProtocolState& state, const AddOnTiming& timing,
                                      const AddOnPause& pause, const PreCheckAsking& asking = {});

}  // namespace quenby
