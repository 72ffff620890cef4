#include "cli/commands/first_try_password_command.h"
#include "cli/terminal/run_end.h"

namespace quenby {

int RunFirstTryPassword(bool, bool json) {
  return Fail(2,
              "the first-try password is a setting of the Windows program; run quenbyctl.exe on "
              "Windows to set it",
              json);
}

}  // namespace quenby
