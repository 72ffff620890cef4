// The add-on flows read the device's disk status and BitTorrent support answers as numbers.
#pragma once

#include <string_view>

namespace quenby {

// The answer as a decimal number; 0 for a text that does not begin with a digit, -1 for one too
// large to be any status.
int StatusNumber(std::string_view text);

}  // namespace quenby
