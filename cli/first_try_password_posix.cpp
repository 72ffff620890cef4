#include <cstdio>

#include "cli/first_try_password_command.h"

namespace quenby {

int RunFirstTryPassword(bool) {
  std::fprintf(stderr,
               "quenbyctl: the first-try password is a setting of the Windows program; run "
               "quenbyctl.exe on Windows to set it\n");
  return 2;
}

std::optional<std::string> StoredFirstTryPassword() {
  return std::nullopt;
}

}  // namespace quenby
