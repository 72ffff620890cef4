#include "testbed/description_rules.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/crowd_plan.h"
#include "protocol/dotted_quad.h"
#include "protocol/typed_address.h"

namespace lanbed {
namespace {

using nlohmann::json;
using quenby::HostOrder;

// Bridges one bed makes at most.
constexpr int kMaxLans = 256;
// The largest crowd nasemu runs.
constexpr int kMaxCrowd = 1000;

// As nasemu's config messages: the field, then why.
[[noreturn]] void Refuse(const std::string& field, const std::string& reason) {
  throw std::runtime_error("LAN description field '" + field + "': " + reason);
}

void RefuseUnknownFields(const json& object, std::initializer_list<std::string_view> known,
                         const std::string& path) {
  for (const auto& [field, value] : object.items())
    if (std::find(known.begin(), known.end(), field) == known.end())
      Refuse(path + field, "unknown field");
}

// The field, which must be there and of `type` (a json type name).
const json& Field(const json& object, const std::string& field, json::value_t type,
                  const std::string& path) {
  const auto found = object.find(field);
  if (found == object.end()) Refuse(path + field, "missing");
  if (found->type() != type)
    Refuse(path + field, "must be a " + std::string(json(type).type_name()));
  return *found;
}

bool Has(const json& object, const std::string& field) {
  return object.contains(field);
}

std::string Dotted(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
         std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::uint32_t CheckAddress(const json& value, const std::string& path) {
  const auto address =
      value.is_string() ? quenby::ParseTypedAddress(value.get<std::string>()) : std::nullopt;
  if (!address) Refuse(path, "must be an IPv4 address");
  return HostOrder(*address);
}

// "a.b.c.d/n", as ip(8) takes it for an interface address; the address.
std::uint32_t CheckCidr(const json& value, const std::string& path) {
  const std::string text = value.is_string() ? value.get<std::string>() : "";
  const std::size_t slash = text.find('/');
  const std::string prefix = slash == std::string::npos ? "" : text.substr(slash + 1);
  const bool prefix_ok = !prefix.empty() && prefix.size() <= 2 &&
                         prefix.find_first_not_of("0123456789") == std::string::npos &&
                         std::stoi(prefix) <= 32;
  const auto address = quenby::ParseTypedAddress(text.substr(0, slash));
  if (!prefix_ok || !address)
    Refuse(path, "must be an IPv4 address with its prefix length, such as 10.77.1.2/24");
  return HostOrder(*address);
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

int CheckLan(const json& object, int lans, const std::string& path) {
  if (!Has(object, "lan") || !IsWholeNumber(object["lan"], 0, lans - 1))
    Refuse(path + "lan", "must be a LAN of the description, 0 to " + std::to_string(lans - 1));
  return object["lan"].get<int>();
}

// Who holds which address and which id, so that no two answer as one. `holder` names a device
// or a crowd member in a refusal ("devices[2]", "devices[2]'s member 5"), `lead` what the
// refused field's message starts with.
class Occupancy {
 public:
  void AddPc(std::uint32_t address) { pc_.emplace(address, true); }

  void AddAddress(int lan, std::uint32_t address, const std::string& field,
                  const std::string& holder, const std::string& lead) {
    if (pc_.count(address) != 0) Refuse(field, lead + Dotted(address) + " is an address of the PC");
    const auto [held, added] = addresses_.emplace(std::pair(lan, address), holder);
    if (!added)
      Refuse(field, lead + Dotted(address) + " is also the address of " + held->second +
                        " on LAN " + std::to_string(lan));
  }

  // Devices may share an id (twins on two LANs); a crowd member's id is its own in the bed.
  void AddDeviceId(const nasemu::DeviceId& id, const std::string& holder) {
    device_ids_.emplace(id, holder);
  }
  void AddMemberId(const nasemu::DeviceId& id, const std::string& field, const std::string& holder,
                   const std::string& lead) {
    const auto device = device_ids_.find(id);
    if (device != device_ids_.end())
      Refuse(field, lead + "its id is also the id of " + device->second);
    const auto [held, added] = member_ids_.emplace(id, holder);
    if (!added) Refuse(field, lead + "its id is also the id of " + held->second);
  }

 private:
  std::map<std::uint32_t, bool> pc_;
  std::map<std::pair<int, std::uint32_t>, std::string> addresses_;
  std::map<nasemu::DeviceId, std::string> device_ids_;
  std::map<nasemu::DeviceId, std::string> member_ids_;
};

void CheckPc(const json& pc, int lans, Occupancy& occupancy) {
  RefuseUnknownFields(pc, {"hostname", "interfaces", "host_addresses"}, "pc.");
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
    const std::string path = "pc.interfaces[" + std::to_string(i) + "]";
    if (!interfaces[i].is_object()) Refuse(path, "must be an object");
    RefuseUnknownFields(interfaces[i], {"lan", "addresses", "wireless"}, path + ".");
    CheckLan(interfaces[i], lans, path + ".");
    if (Has(interfaces[i], "wireless"))
      Field(interfaces[i], "wireless", json::value_t::boolean, path + ".");
    const json& addresses = Field(interfaces[i], "addresses", json::value_t::array, path + ".");
    for (const json& address : addresses) occupancy.AddPc(CheckCidr(address, path + ".addresses"));
  }
  if (Has(pc, "host_addresses"))
    for (const json& address : Field(pc, "host_addresses", json::value_t::array, "pc."))
      CheckAddress(address, "pc.host_addresses");
}

// The device id of a config, when it is one; nasemu itself refuses one that is not.
std::optional<nasemu::DeviceId> IdOf(const json& config) {
  const auto found = config.find("device_id");
  if (found == config.end() || !found->is_string()) return std::nullopt;
  const std::string& text = found->get_ref<const std::string&>();
  if (text.size() != 12 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  nasemu::DeviceId id{};
  for (std::size_t i = 0; i < id.size(); ++i)
    id[i] = static_cast<std::uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
  return id;
}

// The crowd's size, when the config asks for one nasemu would run.
int CrowdOf(const json& config) {
  const auto hostile = config.find("hostile");
  if (hostile == config.end() || !hostile->is_object() || !hostile->contains("crowd")) return 0;
  const json& crowd = (*hostile)["crowd"];
  return IsWholeNumber(crowd, 1, kMaxCrowd) ? crowd.get<int>() : 0;
}

struct DeviceEntry {
  std::string name;  // "devices[N]"
  int lan;
  std::uint32_t ip;
  std::uint32_t netmask;
  const json* config;
};

// A crowd takes the addresses after its device's, and ids made from its device's.
void CheckCrowd(const DeviceEntry& device, Occupancy& occupancy) {
  const int crowd = CrowdOf(*device.config);
  if (crowd == 0) return;
  const std::string field = device.name + ".nasemu.hostile.crowd";
  const auto addresses = nasemu::CrowdAddresses(device.ip, device.netmask, crowd);
  if (!addresses) Refuse(field, "its members pass the last unicast address, 223.255.255.255");
  const auto id = IdOf(*device.config);
  for (int member = 1; member <= crowd; ++member) {
    const std::string holder = device.name + "'s member " + std::to_string(member);
    const std::string lead = "member " + std::to_string(member) + ": ";
    occupancy.AddAddress(device.lan, (*addresses)[static_cast<std::size_t>(member - 1)], field,
                         holder, lead);
    if (id) occupancy.AddMemberId(nasemu::CrowdMemberId(*id, member), field, holder, lead);
  }
}

}  // namespace

void CheckName(const std::string& name) {
  if (name.empty() || name.size() > 40 ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
    throw std::runtime_error("bed name must be 1 to 40 of a-z, 0-9 and '-': " + name.substr(0, 60));
}

void CheckDescription(const json& description) {
  if (!description.is_object()) throw std::runtime_error("LAN description must be a JSON object");
  RefuseUnknownFields(description, {"name", "lans", "pc", "devices"}, "");
  const json& name = Field(description, "name", json::value_t::string, "");
  try {
    CheckName(name.get<std::string>());
  } catch (const std::runtime_error&) {
    Refuse("name", "must be 1 to 40 of a-z, 0-9 and '-'");
  }
  int lans = 1;
  if (Has(description, "lans")) {
    const json& count = description["lans"];
    if (!IsWholeNumber(count, 1, kMaxLans))
      Refuse("lans", "must be from 1 to " + std::to_string(kMaxLans));
    lans = count.get<int>();
  }
  Occupancy occupancy;
  CheckPc(Field(description, "pc", json::value_t::object, ""), lans, occupancy);
  if (!Has(description, "devices")) return;
  const json& devices = Field(description, "devices", json::value_t::array, "");
  std::vector<DeviceEntry> entries;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const std::string path = "devices[" + std::to_string(i) + "]";
    if (!devices[i].is_object()) Refuse(path, "must be an object");
    RefuseUnknownFields(devices[i], {"lan", "nasemu"}, path + ".");
    const int lan = CheckLan(devices[i], lans, path + ".");
    const std::string config_path = path + ".nasemu.";
    // The rest of the config is nasemu's to refuse, with its own messages.
    const json& config = Field(devices[i], "nasemu", json::value_t::object, path + ".");
    const std::uint32_t ip =
        CheckAddress(Field(config, "ip", json::value_t::string, config_path), config_path + "ip");
    const std::uint32_t netmask = CheckAddress(
        Field(config, "netmask", json::value_t::string, config_path), config_path + "netmask");
    // It becomes the interface's prefix length, which only a run of ones can be.
    if ((~netmask & (~netmask + 1)) != 0)
      Refuse(config_path + "netmask", "must be ones then zeros, such as 255.255.255.0");
    occupancy.AddAddress(lan, ip, config_path + "ip", path, "");
    if (const auto id = IdOf(config)) occupancy.AddDeviceId(*id, path);
    entries.push_back({path, lan, ip, netmask, &config});
  }
  for (const DeviceEntry& entry : entries) CheckCrowd(entry, occupancy);
}

}  // namespace lanbed
