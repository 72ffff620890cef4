#include "cli/run/administrator_login.h"

#include <cstdlib>
#include <optional>

#include "cli/terminal/secret_input.h"

namespace quenby {
namespace {

constexpr const char* kAdministrator = "admin";

AdministratorLogin TryPassword(ProtocolState& state, std::string password) {
  const bool fits = state.context.password.Set(password);
  password.assign(password.size(), '\0');
  if (!fits) return AdministratorLogin::PasswordTooLong;
  const std::optional<std::int32_t> result = LoginAnswer(state);
  state.context.password.Clear();
  if (!result) return AdministratorLogin::Silent;
  return *result != 0 ? AdministratorLogin::Accepted : AdministratorLogin::Refused;
}

}  // namespace

std::optional<std::string> PasswordFor(const std::string& user, const std::string& device) {
  if (const char* from_environment = std::getenv("QUENBY_PASSWORD")) return from_environment;
  return ReadSecretLine("Password for " + user + " on " + device + ": ");
}

AdministratorLogin LogInAsAdministrator(ProtocolState& state) {
  state.context.user.Set(kAdministrator);
  const std::string device = state.context.selected_ip.str();
  if (std::getenv("QUENBY_PASSWORD") == nullptr) {
    if (std::optional<std::string> stored = StoredFirstTryPassword()) {
      const AdministratorLogin first = TryPassword(state, std::move(*stored));
      // A device that did not answer is asked nothing more.
      if (first == AdministratorLogin::Accepted || first == AdministratorLogin::Silent)
        return first;
    }
  }
  std::optional<std::string> password = PasswordFor(kAdministrator, device);
  if (!password) return AdministratorLogin::NoPassword;
  return TryPassword(state, std::move(*password));
}

}  // namespace quenby
