#include "cli/run/administrator_login.h"
#include "host/first_try_password.h"

namespace quenby {

std::optional<std::string> StoredFirstTryPassword() {
  return LoadFirstTryPassword();
}

}  // namespace quenby
