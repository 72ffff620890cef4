// Which of quenbyctl's requests are sent again within their operation's wait, and how often.
// The window sends every request once; the command line re-sends, as UDP tools do, so that one
// lost datagram costs a re-send rather than the command. A re-sent request may draw more than
// one answer, and the late ones come after the operation has ended: the run's SurplusAnswers
// (in its ProtocolState) passes them over, so that none is taken for a later operation's.
// quenbyctl's sockets are made for its run, so its drains read only what is queued.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "protocol/transaction.h"

namespace quenby {

// A request goes out again after this long without an accepted answer: after every failed
// attempt of the wait (a poll and a pause, 110 ms), far longer than a wired LAN's answer takes,
// so that the shortest wait (about 1.1 s) holds ten tries and a 30 % loss each way seldom
// defeats them all. An answer that comes later than that still counts, whichever send it
// answers; the sends it overtook cost the device nothing but answering again.
inline constexpr std::chrono::milliseconds kTryInterval{100};

// True for the operations whose request does the same when it arrives twice as once: the
// queries, the login and the settings of a value (a move too: the device, once moved, no longer
// takes a request made for its old address). A control word and an add-on notice act each time
// they arrive.
bool MayResend(Operation operation);

// How `operation` is sent in a quenbyctl run: `tries` sends at most when the user asked for a
// number (--tries), otherwise as often as the wait allows when it may be sent again, once when
// it may not; its drains read only what is queued, and its pauses read what answers.
Resend ResendFor(Operation operation, std::optional<int> tries);

// The run's resends for a command's --tries (0: not given).
inline std::function<Resend(Operation)> ResendsForTries(int tries) {
  const std::optional<int> asked = tries > 0 ? std::optional<int>(tries) : std::nullopt;
  return [asked](Operation operation) { return ResendFor(operation, asked); };
}

}  // namespace quenby
