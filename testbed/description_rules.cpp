#include "testbed/description_rules.h"

#include <stdexcept>

#include "protocol/typed_address.h"

namespace lanbed {
namespace {

using nlohmann::json;

// Bridges one bed makes at most.
constexpr int kMaxLans = 256;

[[noreturn]] void Refuse(const std::string& field, const std::string& reason) {
  throw std::runtime_error("LAN description: " + field + " " + reason);
}

// The field, which must be there and of `type` (a json type name).
const json& Field(const json& object, const std::string& field, json::value_t type,
                  const std::string& path) {
  const auto found = object.find(field);
  if (found == object.end()) Refuse(path + field, "is missing");
  if (found->type() != type)
    Refuse(path + field, "must be a " + std::string(json(type).type_name()));
  return *found;
}

bool Has(const json& object, const std::string& field) {
  return object.contains(field);
}

void CheckAddress(const json& value, const std::string& path) {
  if (!value.is_string() || !quenby::ParseTypedAddress(value.get<std::string>()))
    Refuse(path, "must be an IPv4 address");
}

// "a.b.c.d/n", as ip(8) takes it for an interface address.
void CheckCidr(const json& value, const std::string& path) {
  const std::string text = value.is_string() ? value.get<std::string>() : "";
  const std::size_t slash = text.find('/');
  const std::string prefix = slash == std::string::npos ? "" : text.substr(slash + 1);
  const bool prefix_ok = !prefix.empty() && prefix.size() <= 2 &&
                         prefix.find_first_not_of("0123456789") == std::string::npos &&
                         std::stoi(prefix) <= 32;
  if (!prefix_ok || !quenby::ParseTypedAddress(text.substr(0, slash)))
    Refuse(path, "must be an IPv4 address with its prefix length, such as 10.77.1.2/24");
}

// A whole number from `low` to `high`, whichever way the JSON holds it.
bool IsWholeNumber(const json& value, std::int64_t low, std::int64_t high) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(high) && static_cast<std::int64_t>(number) >= low;
  }
  return value.is_number_integer() && value.get<std::int64_t>() >= low &&
         value.get<std::int64_t>() <= high;
}

void CheckLan(const json& object, int lans, const std::string& path) {
  if (!Has(object, "lan") || !IsWholeNumber(object["lan"], 0, lans - 1))
    Refuse(path + "lan", "must be a LAN of the description, 0 to " + std::to_string(lans - 1));
}

void CheckPc(const json& pc, int lans) {
  if (Has(pc, "hostname")) {
    const std::string hostname =
        Field(pc, "hostname", json::value_t::string, "pc.").get<std::string>();
    // It goes into the namespace's hosts file, one line per address.
    if (hostname.empty() || hostname.size() > 63 ||
        hostname.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") != std::string::npos)
      Refuse("pc.hostname", "must be 1 to 63 of letters, digits and '-'");
  }
  const json& interfaces = Field(pc, "interfaces", json::value_t::array, "pc.");
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    const std::string path = "pc.interfaces[" + std::to_string(i) + "].";
    if (!interfaces[i].is_object()) Refuse(path, "must be an object");
    CheckLan(interfaces[i], lans, path);
    const json& addresses = Field(interfaces[i], "addresses", json::value_t::array, path);
    for (const json& address : addresses) CheckCidr(address, path + "addresses");
  }
  if (Has(pc, "host_addresses"))
    for (const json& address : Field(pc, "host_addresses", json::value_t::array, "pc."))
      CheckAddress(address, "pc.host_addresses");
}

}  // namespace

void CheckName(const std::string& name) {
  if (name.empty() || name.size() > 40 ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
    throw std::runtime_error("bed name must be 1 to 40 of a-z, 0-9 and '-': " + name.substr(0, 60));
}

void CheckDescription(const json& description) {
  if (!description.is_object()) Refuse("", "must be a JSON object");
  CheckName(Field(description, "name", json::value_t::string, "").get<std::string>());
  int lans = 1;
  if (Has(description, "lans")) {
    const json& count = description["lans"];
    if (!IsWholeNumber(count, 1, kMaxLans))
      Refuse("lans", "must be from 1 to " + std::to_string(kMaxLans));
    lans = count.get<int>();
  }
  const json& pc = Field(description, "pc", json::value_t::object, "");
  CheckPc(pc, lans);
  if (!Has(description, "devices")) return;
  const json& devices = Field(description, "devices", json::value_t::array, "");
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const std::string path = "devices[" + std::to_string(i) + "].";
    if (!devices[i].is_object()) Refuse(path, "must be an object");
    CheckLan(devices[i], lans, path);
    const json& config = Field(devices[i], "nasemu", json::value_t::object, path);
    CheckAddress(Field(config, "ip", json::value_t::string, path + "nasemu."), path + "nasemu.ip");
    CheckAddress(Field(config, "netmask", json::value_t::string, path + "nasemu."),
                 path + "nasemu.netmask");
  }
}

}  // namespace lanbed
