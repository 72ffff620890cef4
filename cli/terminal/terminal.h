// Whether quenbyctl's output goes to a terminal, where progress is one line redrawn in place.
#pragma once

namespace quenby {

bool StandardOutputIsTerminal();

}  // namespace quenby
