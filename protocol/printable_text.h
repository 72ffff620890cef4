// Texts that come from the network, made safe to show: in a terminal or in the window's lists.
#pragma once

#include <string>

namespace quenby {

// Control bytes (0x00 to 0x1F and 0x7F) become '?', so that no terminal or control sequence
// reaches the screen as it came; every other byte, a code-page character, stays.
std::string Printable(const std::string& text);

}  // namespace quenby
