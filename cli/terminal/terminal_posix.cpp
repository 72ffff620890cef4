#include <unistd.h>

#include "cli/terminal/terminal.h"

namespace quenby {

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

}  // namespace quenby
