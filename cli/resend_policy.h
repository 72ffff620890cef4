// Which of quenbyctl's requests are sent again within their operation's wait, and how often.
// The window sends every request once; the command line re-sends, as UDP tools do, so that one
// lost datagram costs a re-send rather than the command.
#pragma once

#include <chrono>
#include <optional>

#include "protocol/transaction.h"

namespace quenby {

// A request goes out again after this long without an accepted answer: about two attempts of
// the wait, longer than a wired LAN's answer takes, short enough for several tries in the
// shortest wait (about 1.1 s).
inline constexpr std::chrono::milliseconds kTryInterval{200};

// True for the operations whose request does the same when it arrives twice as once: the
// queries, the login and the settings of a value (a move too: the device, once moved, no longer
// takes a request made for its old address). A control word and an add-on notice act each time
// they arrive.
bool MayResend(Operation operation);

// How `operation` is sent in a quenbyctl run: `tries` sends at most when the user asked for a
// number (--tries), otherwise as often as the wait allows when it may be sent again, once when
// it may not.
Resend ResendFor(Operation operation, std::optional<int> tries);

}  // namespace quenby
