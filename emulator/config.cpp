#include "emulator/config.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace nasemu {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& field, const std::string& reason) {
  throw ConfigError("config field '" + field + "': " + reason);
}

const json* Find(const json& object, const std::string& field) {
  auto found = object.find(field);
  return found == object.end() ? nullptr : &*found;
}

std::string Text(const json& object, const std::string& field, bool required,
                 std::string fallback = {}) {
  const json* value = Find(object, field);
  if (value == nullptr) {
    if (required) Fail(field, "missing");
    return fallback;
  }
  if (!value->is_string()) Fail(field, "must be a text");
  return value->get<std::string>();
}

std::string Address(const json& object, const std::string& field, bool required) {
  std::string text = Text(object, field, required);
  in_addr parsed{};
  if (!text.empty() && inet_pton(AF_INET, text.c_str(), &parsed) != 1)
    Fail(field, "not an IPv4 address: \"" + text + "\"");
  if (required && text.empty()) Fail(field, "missing");
  return text;
}

long Number(const json& object, const std::string& field, long low, long high, long fallback) {
  const json* value = Find(object, field);
  if (value == nullptr) return fallback;
  if (!value->is_number_integer()) Fail(field, "must be a whole number");
  const long number = value->get<long>();
  if (number < low || number > high)
    Fail(field, "must be from " + std::to_string(low) + " to " + std::to_string(high));
  return number;
}

bool Flag(const json& object, const std::string& field, bool fallback) {
  const json* value = Find(object, field);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) Fail(field, "must be true or false");
  return value->get<bool>();
}

// Runs `read` on a nested object and names its fields as parent.field in errors.
template <typename Read>
void Nested(const std::string& parent, Read read) {
  try {
    read();
  } catch (const ConfigError& error) {
    const std::string text = error.what();
    const std::string lead = "config field '";
    if (text.rfind(lead, 0) != 0) throw;
    throw ConfigError(lead + parent + "." + text.substr(lead.size()));
  }
}

std::vector<std::uint8_t> Hex(const std::string& field, const std::string& text) {
  if (text.size() % 2 != 0) Fail(field, "hex text of odd length");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::string pair = text.substr(i, 2);
    // Two hex digits each: stoul alone would also take " 1", "+1" and "-1".
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1])))
      Fail(field, "not hex: \"" + pair + "\"");
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  }
  return bytes;
}

void ReadDiscovery(const json& root, DeviceConfig& config) {
  const json* kinds = Find(root, "discovery");
  if (kinds == nullptr) return;
  if (!kinds->is_array() || kinds->empty()) Fail("discovery", "must be a list of reply kinds");
  config.plain_reply = config.extended_reply = false;
  for (const json& kind : *kinds) {
    if (kind == "plain") {
      config.plain_reply = true;
    } else if (kind == "extended") {
      config.extended_reply = true;
    } else {
      Fail("discovery", "reply kinds are \"plain\" and \"extended\"");
    }
  }
}

void ReadReplyTo(const json& root, DeviceConfig& config) {
  const std::string mode = Text(root, "reply_to", false, "group");
  if (mode == "group") {
    config.reply_to = ReplyTo::Group;
  } else if (mode == "host") {
    config.reply_to = ReplyTo::Host;
  } else if (mode == "source") {
    config.reply_to = ReplyTo::Source;
  } else {
    Fail("reply_to", "must be \"group\", \"host\" or \"source\"");
  }
}

void ReadExtras(const json& root, DeviceConfig& config) {
  const json* extras = Find(root, "extra_datagrams");
  if (extras == nullptr) return;
  if (!extras->is_array()) Fail("extra_datagrams", "must be a list");
  for (const json& extra : *extras) {
    if (!extra.is_object()) Fail("extra_datagrams", "each entry must be an object");
    ExtraDatagram datagram;
    Nested("extra_datagrams", [&] {
      datagram.bytes = Hex("hex", Text(extra, "hex", true));
      datagram.echo = Flag(extra, "echo", false);
      datagram.count = static_cast<int>(Number(extra, "count", 0, 10000, 1));
      if (datagram.echo && datagram.bytes.size() < 11) Fail("echo", "needs at least 11 bytes");
    });
    config.extra_datagrams.push_back(std::move(datagram));
  }
}

void ReadLogin(const json& root, DeviceConfig& config) {
  const json* login = Find(root, "login");
  if (login == nullptr) return;
  if (!login->is_object()) Fail("login", "must be an object");
  Nested("login", [&] {
    config.login.user = Text(*login, "user", false, config.login.user);
    config.login.password = Text(*login, "password", false);
    config.login.result = static_cast<std::uint8_t>(Number(*login, "result", 0, 255, 1));
  });
}

void ReadAnswers(const json& root, DeviceConfig& config) {
  using quenby::SubCode;
  const std::pair<const char*, SubCode> fields[] = {
      {"volumes", SubCode::QueryVolumes},     {"workgroup", SubCode::QueryWorkgroup},
      {"codepage", SubCode::QueryCodepage},   {"ideok", SubCode::QueryIdeok},
      {"sharename", SubCode::QuerySharename}, {"bt_firmware", SubCode::QueryBtFirmware},
      {"domain", SubCode::QueryDomain},
  };
  for (const auto& [field, subcode] : fields)
    if (Find(root, field) != nullptr) config.answers[subcode] = Text(root, field, true);
}

}  // namespace

DeviceConfig ParseConfig(const std::string& json_text) {
  json root;
  try {
    root = json::parse(json_text);
  } catch (const json::parse_error& error) {
    throw ConfigError(std::string("config is not JSON: ") + error.what());
  }
  if (!root.is_object()) throw ConfigError("config must be a JSON object");

  static const char* const kKnownFields[] = {"device_id",
                                             "ip",
                                             "netmask",
                                             "gateway",
                                             "dhcp",
                                             "name",
                                             "discovery",
                                             "device_type",
                                             "device_subtype",
                                             "reply_to",
                                             "group",
                                             "reply_delay_ms",
                                             "drop_replies",
                                             "extra_datagrams",
                                             "log",
                                             "login",
                                             "volumes",
                                             "workgroup",
                                             "codepage",
                                             "ideok",
                                             "sharename",
                                             "bt_firmware",
                                             "domain"};
  for (const auto& [field, value] : root.items())
    if (std::find(std::begin(kKnownFields), std::end(kKnownFields), field) ==
        std::end(kKnownFields))
      Fail(field, "unknown field");

  DeviceConfig config;
  const std::string id = Text(root, "device_id", true);
  if (id.size() != 12) Fail("device_id", "must be 12 hex digits");
  const auto id_bytes = Hex("device_id", id);
  std::copy(id_bytes.begin(), id_bytes.end(), config.device_id.begin());
  config.ip = Address(root, "ip", true);
  config.netmask = Address(root, "netmask", true);
  config.gateway = Address(root, "gateway", false);
  config.dhcp = Flag(root, "dhcp", false);
  config.name = Text(root, "name", true);

  ReadDiscovery(root, config);
  config.device_type = static_cast<std::uint8_t>(Number(root, "device_type", 0, 255, 3));
  config.device_subtype = static_cast<std::uint8_t>(Number(root, "device_subtype", 0, 255, 3));
  ReadReplyTo(root, config);
  config.group = Address(root, "group", false);
  if (config.group.empty()) config.group = std::string(quenby::kGroupAddress);
  config.reply_delay_ms = static_cast<int>(Number(root, "reply_delay_ms", 0, 60000, 0));
  config.drop_replies = static_cast<int>(Number(root, "drop_replies", 0, 1000000, 0));
  ReadExtras(root, config);
  config.log_path = Text(root, "log", false);
  ReadLogin(root, config);
  ReadAnswers(root, config);
  return config;
}

DeviceConfig LoadConfig(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw ConfigError("cannot read config file " + path);
  std::stringstream text;
  text << file.rdbuf();
  return ParseConfig(text.str());
}

}  // namespace nasemu
