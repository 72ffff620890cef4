#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/first_try_password_command.h"
#include "cli/secret_input.h"
#include "host/first_try_password.h"

namespace quenby {

int RunFirstTryPassword(bool clear) {
  std::string error;
  if (clear) {
    if (!ClearFirstTryPassword(error)) {
      std::fprintf(stderr, "quenbyctl: %s\n", error.c_str());
      return 1;
    }
    std::puts("first-try password cleared");
    return 0;
  }
  const char* from_environment = std::getenv("QUENBY_PASSWORD");
  std::string password = from_environment
                             ? std::string(from_environment)
                             : ReadSecretLine("First-try password for the device administrator: ");
  const bool stored = StoreFirstTryPassword(password, error);
  password.assign(password.size(), '\0');
  if (!stored) {
    std::fprintf(stderr, "quenbyctl: %s\n", error.c_str());
    return password.size() > kFirstTryPasswordLimit ? 2 : 1;
  }
  std::puts("first-try password stored for this Windows user");
  return 0;
}

std::optional<std::string> StoredFirstTryPassword() {
  return LoadFirstTryPassword();
}

}  // namespace quenby
