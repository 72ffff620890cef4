#include "emulator/config_fields.h"

#include <algorithm>
#include <cctype>

#include "emulator/config.h"

namespace nasemu {

using nlohmann::json;

void FailField(const std::string& field, const std::string& reason) {
  throw ConfigError("config field '" + field + "': " + reason);
}

long NumberField(const json& object, const std::string& field, long low, long high, long fallback,
                 const std::string& prefix) {
  const auto found = object.find(field);
  if (found == object.end()) return fallback;
  if (!found->is_number_integer()) FailField(prefix + field, "must be a whole number");
  const long number = found->get<long>();
  if (number < low || number > high)
    FailField(prefix + field,
              "must be from " + std::to_string(low) + " to " + std::to_string(high));
  return number;
}

bool FlagField(const json& object, const std::string& field, bool fallback,
               const std::string& prefix) {
  const auto found = object.find(field);
  if (found == object.end()) return fallback;
  if (!found->is_boolean()) FailField(prefix + field, "must be true or false");
  return found->get<bool>();
}

void RefuseUnknownFields(const json& object, std::initializer_list<std::string_view> known,
                         const std::string& prefix) {
  for (const auto& [field, value] : object.items())
    if (std::find(known.begin(), known.end(), field) == known.end())
      FailField(prefix + field, "unknown field");
}

std::vector<std::uint8_t> HexField(const std::string& field, const std::string& text) {
  if (text.size() % 2 != 0) FailField(field, "hex text of odd length");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::string pair = text.substr(i, 2);
    // Two hex digits each: stoul alone would also take " 1", "+1" and "-1".
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1])))
      FailField(field, "not hex: \"" + pair + "\"");
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  }
  return bytes;
}

}  // namespace nasemu
