#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/commands/first_try_password_command.h"
#include "cli/terminal/run_end.h"
#include "cli/terminal/secret_input.h"
#include "host/first_try_password.h"

namespace quenby {
namespace {

// What was done, through the run's end, so that a deadline just after cannot print as well.
int Done(const char* what, const char* more, bool json) {
  EndRun([&] {
    if (json)
      std::fputs(JsonLine({{"first_try_password", what}}).c_str(), stdout);
    else
      std::printf("first-try password %s%s\n", what, more);
  });
  return 0;
}

}  // namespace

int RunFirstTryPassword(bool clear, bool json) {
  std::string error;
  if (clear) {
    if (!ClearFirstTryPassword(error)) return Fail(1, error, json);
    return Done("cleared", "", json);
  }
  const char* from_environment = std::getenv("QUENBY_PASSWORD");
  std::optional<std::string> given =
      from_environment ? std::string(from_environment)
                       : ReadSecretLine("First-try password for the device administrator: ");
  if (!given) return Fail(2, NoPasswordGiven("QUENBY_PASSWORD"), json);
  std::string password = std::move(*given);
  const bool stored = StoreFirstTryPassword(password, error);
  const bool too_long = password.size() > kFirstTryPasswordLimit;
  password.assign(password.size(), '\0');
  if (!stored) return Fail(too_long ? 2 : 1, error, json);
  return Done("stored", " for this Windows user", json);
}

}  // namespace quenby
