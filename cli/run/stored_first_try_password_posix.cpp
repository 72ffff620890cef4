#include "cli/run/administrator_login.h"

namespace quenby {

// Only the Windows program keeps the setting.
std::optional<std::string> StoredFirstTryPassword() {
  return std::nullopt;
}

}  // namespace quenby
