#include "emulator/log_lines.h"

#include <nlohmann/json.hpp>

namespace nasemu {

std::string ReceivedLine(std::span<const std::uint8_t> datagram) {
  static const char kDigits[] = "0123456789abcdef";
  const auto password = PasswordBytes(datagram);
  std::string hex;
  for (std::size_t i = 0; i < datagram.size(); ++i) {
    const bool hidden = password && i >= password->begin && i < password->end;
    const std::uint8_t byte = hidden ? '*' : datagram[i];
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

std::string SetLine(const SetRequest& set) {
  const std::string_view field = SetName(set.subcode);
  // In the order a reader expects, not sorted.
  const nlohmann::ordered_json line = {
      {"subcode", set.subcode},
      {"field", field.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(field)},
      {"value", set.value},
      {"netmask", set.netmask},
      {"gateway", set.gateway},
  };
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace nasemu
