// The install worker's share-name step: the device's first volume, asked for up to ten times,
// and the layout it names.
#pragma once

#include <functional>
#include <optional>

#include "install/payload_catalogue.h"
#include "protocol/operations.h"
#include "protocol/request_context.h"

namespace quenby {

inline constexpr int kShareNameAttempts = 10;

// Clears `sharename` and runs `ask` (the share-name query, which writes it) until the device
// names "HDD_1" or "HDD_a" (any case), at most ten times; the last name written stays. Silence
// throughout is taken as "HDD_a". An answer too long for its field named a volume of another
// name: from then on the layout is unknown, whatever later attempts would bring, so the asking
// stops there and no layout is given. `give_up`, asked after each attempt, ends the asking early
// (then the layout is as the names so far give it).
std::optional<VolumeLayout> AskShareLayout(BoundedText& sharename,
                                           const std::function<QueryAnswer()>& ask,
                                           const std::function<bool()>& give_up = {});

}  // namespace quenby
