#include "emulator/config.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "emulator/config_fields.h"
#include "emulator/requests.h"
#include "emulator/share_folders.h"
#include "protocol/typed_address.h"

namespace nasemu {
namespace {

using nlohmann::json;

const json* Find(const json& object, const std::string& field) {
  auto found = object.find(field);
  return found == object.end() ? nullptr : &*found;
}

std::string Text(const json& object, const std::string& field, bool required,
                 std::string fallback = {}) {
  const json* value = Find(object, field);
  if (value == nullptr) {
    if (required) FailField(field, "missing");
    return fallback;
  }
  if (!value->is_string()) FailField(field, "must be a text");
  return value->get<std::string>();
}

// How much of a refused value an error message shows.
constexpr std::size_t kExcerptMax = 40;

// A refused value as an error message shows it: a text's first bytes, a scalar as written,
// a list or object only by its kind. Never the whole value: a deeply nested one would take
// the printer down with it, a huge one would bury the message.
std::string Excerpt(const json& value) {
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  if (!value.is_string()) return value.dump();
  const std::string& text = value.get_ref<const std::string&>();
  const json shown = text.substr(0, kExcerptMax);
  return shown.dump(-1, ' ', false, json::error_handler_t::replace) +
         (text.size() > kExcerptMax ? "..." : "");
}

std::string Address(const json& object, const std::string& field, bool required) {
  std::string text = Text(object, field, required);
  if (!text.empty() && !quenby::ParseTypedAddress(text))
    FailField(field, "not an IPv4 address: " + Excerpt(text));
  if (required && text.empty()) FailField(field, "missing");
  return text;
}

// A group the device can join: 224.0.0.0/4.
bool IsMulticastGroup(const std::string& dotted) {
  const auto address = quenby::ParseTypedAddress(dotted);
  return address && (*address)[0] >= 224 && (*address)[0] <= 239;
}

// One of a few words, each standing for a value; `fallback` when the field is absent.
template <typename T>
T Choice(const json& object, const std::string& field, T fallback,
         std::initializer_list<std::pair<const char*, T>> choices) {
  if (Find(object, field) == nullptr) return fallback;
  const std::string text = Text(object, field, true);
  std::string names;
  std::size_t index = 0;
  for (const auto& [name, value] : choices) {
    if (text == name) return value;
    names += std::string(index == 0                    ? ""
                         : index + 1 == choices.size() ? " or "
                                                       : ", ") +
             "\"" + name + "\"";
    ++index;
  }
  FailField(field, "must be " + names);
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

void ReadDiscovery(const json& root, DeviceConfig& config) {
  const json* kinds = Find(root, "discovery");
  if (kinds == nullptr) return;
  if (!kinds->is_array() || kinds->empty()) FailField("discovery", "must be a list of reply kinds");
  config.plain_reply = config.extended_reply = false;
  for (const json& kind : *kinds) {
    if (kind == "plain") {
      config.plain_reply = true;
    } else if (kind == "extended") {
      config.extended_reply = true;
    } else {
      FailField("discovery", "reply kinds are \"plain\" and \"extended\"");
    }
  }
}

ReplyTo ReplyToOf(const json& root, const std::string& field, ReplyTo fallback) {
  return Choice(root, field, fallback,
                {{"group", ReplyTo::Group}, {"host", ReplyTo::Host}, {"source", ReplyTo::Source}});
}

void ReadReplyTo(const json& root, DeviceConfig& config) {
  config.reply_to = ReplyToOf(root, "reply_to", ReplyTo::Group);
  config.set_reply_to = ReplyToOf(root, "set_reply_to", config.reply_to);
}

void ReadExtras(const json& root, DeviceConfig& config) {
  const json* extras = Find(root, "extra_datagrams");
  if (extras == nullptr) return;
  if (!extras->is_array()) FailField("extra_datagrams", "must be a list");
  for (const json& extra : *extras) {
    if (!extra.is_object()) FailField("extra_datagrams", "each entry must be an object");
    ExtraDatagram datagram;
    Nested("extra_datagrams", [&] {
      RefuseUnknownFields(extra, {"hex", "echo", "count"});
      datagram.bytes = HexField("hex", Text(extra, "hex", true));
      datagram.echo = FlagField(extra, "echo", false);
      datagram.count = static_cast<int>(NumberField(extra, "count", 0, 10000, 1));
      if (datagram.echo && datagram.bytes.size() < 11) FailField("echo", "needs at least 11 bytes");
    });
    config.extra_datagrams.push_back(std::move(datagram));
  }
}

// "reply" and "delay_ms" of an answer or of the login.
ReplyTiming ReadTiming(const json& object, bool stale_allowed) {
  ReplyTiming timing;
  timing.mode =
      stale_allowed
          ? Choice(object, "reply", ReplyMode::Now,
                   {{"now", ReplyMode::Now},
                    {"late", ReplyMode::Late},
                    {"never", ReplyMode::Never},
                    {"stale", ReplyMode::Stale}})
          : Choice(
                object, "reply", ReplyMode::Now,
                {{"now", ReplyMode::Now}, {"late", ReplyMode::Late}, {"never", ReplyMode::Never}});
  const bool has_delay = Find(object, "delay_ms") != nullptr;
  if (timing.mode == ReplyMode::Late) {
    if (!has_delay) FailField("delay_ms", "required when reply is \"late\"");
    timing.delay_ms = static_cast<int>(NumberField(object, "delay_ms", 1, 60000, 0));
  } else if (has_delay) {
    FailField("delay_ms", "only for reply \"late\"");
  }
  return timing;
}

void ReadLogin(const json& root, DeviceConfig& config) {
  const json* login = Find(root, "login");
  if (login == nullptr) return;
  if (!login->is_object()) FailField("login", "must be an object");
  Nested("login", [&] {
    RefuseUnknownFields(*login, {"user", "password", "result", "reply", "delay_ms"});
    config.login.user = Text(*login, "user", false, config.login.user);
    config.login.password = Text(*login, "password", false);
    config.login.result = static_cast<std::uint8_t>(NumberField(*login, "result", 0, 255, 1));
    config.login.reply = ReadTiming(*login, false);
  });
}

// A text, answered at once, or {"value", "reply", "delay_ms", "times", "then"}.
QueryAnswer ReadAnswer(const json& root, const std::string& field) {
  const json& answer = *Find(root, field);
  if (answer.is_string()) return {.value = answer.get<std::string>()};
  if (!answer.is_object()) FailField(field, "must be a text or an object");
  QueryAnswer out;
  Nested(field, [&] {
    RefuseUnknownFields(answer, {"value", "reply", "delay_ms", "times", "then"});
    out.reply = ReadTiming(answer, true);
    if (Find(answer, "times") != nullptr) {
      out.times = static_cast<int>(NumberField(answer, "times", 0, 1000000, 0));
      out.then = Text(answer, "then", true);
    } else if (Find(answer, "then") != nullptr) {
      FailField("then", "needs \"times\"");
    }
    // Those two never send their own value.
    const bool value_used =
        out.reply.mode != ReplyMode::Never && out.reply.mode != ReplyMode::Stale;
    out.value = Text(answer, "value", value_used);
  });
  return out;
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
    if (Find(root, field) != nullptr) config.answers[subcode] = ReadAnswer(root, field);
}

void ReadStaticMove(const json& root, DeviceConfig& config) {
  config.static_move =
      Choice(root, "static_move", StaticMove::New,
             {{"new", StaticMove::New}, {"old", StaticMove::Old}, {"silent", StaticMove::Silent}});
}

void ReadDhcpPool(const json& root, DeviceConfig& config) {
  const json* pool = Find(root, "dhcp_pool");
  if (pool == nullptr) return;
  if (!pool->is_array()) FailField("dhcp_pool", "must be a list of IPv4 addresses");
  for (const json& entry : *pool) {
    if (!entry.is_string() || !quenby::ParseTypedAddress(entry.get<std::string>()))
      FailField("dhcp_pool", "not an IPv4 address: " + Excerpt(entry));
    config.dhcp_pool.push_back(entry.get<std::string>());
  }
}

void ReadSilentSets(const json& root, DeviceConfig& config) {
  const json* names = Find(root, "silent_sets");
  if (names == nullptr) return;
  if (!names->is_array()) FailField("silent_sets", "must be a list of Set names");
  for (const json& name : *names) {
    const auto subcode = name.is_string() ? SetNamed(name.get<std::string>()) : std::nullopt;
    if (!subcode) {
      std::string known;
      for (const auto& [set_subcode, set_name] : kSetNames)
        known += (known.empty() ? "" : ", ") + std::string(set_name);
      FailField("silent_sets", "not a Set name: " + Excerpt(name) + " (names: " + known + ")");
    }
    config.silent_sets.insert(*subcode);
  }
}

void ReadShares(const json& root, DeviceConfig& config) {
  config.shares_path = Text(root, "shares", false);
  const json* folders = Find(root, "share_folders");
  if (folders == nullptr) {
    const auto volumes = config.answers.find(quenby::SubCode::QueryVolumes);
    if (volumes != config.answers.end())
      config.share_folders = DefaultShareFolders(volumes->second.value);
    return;
  }
  if (!folders->is_array()) FailField("share_folders", "must be a list of relative folders");
  for (const json& folder : *folders) {
    if (!folder.is_string() || !IsShareFolder(folder.get<std::string>()))
      FailField("share_folders", "not a folder inside the shares: " + Excerpt(folder));
    config.share_folders.push_back(folder.get<std::string>());
  }
}

// A folder smbd is given: absolute, since smbd starts from another folder than nasemu's.
std::string SmbFolder(const std::string& field, const std::string& path) {
  if (const std::string problem = SmbTextProblem(path); !problem.empty())
    FailField(field, problem + ": " + Excerpt(path));
  if (path.empty() || path.front() != '/') FailField(field, "must be an absolute path for smb");
  return path;
}

SmbProtocol ProtocolOf(const json& smb, const std::string& field, SmbProtocol fallback) {
  return Choice(
      smb, field, fallback,
      {{"NT1", SmbProtocol::NT1}, {"SMB2", SmbProtocol::SMB2}, {"SMB3", SmbProtocol::SMB3}});
}

// The volumes become share names and the shares folder their root, so both are checked here.
void ReadSmb(const json& root, DeviceConfig& config) {
  const json* block = Find(root, "smb");
  if (block == nullptr) return;
  if (!block->is_object()) FailField("smb", "must be an object");
  SmbConfig smb;
  Nested("smb", [&] {
    RefuseUnknownFields(*block, {"folder", "user", "password", "account", "read_only",
                                 "min_protocol", "max_protocol"});
    smb.folder = SmbFolder("folder", Text(*block, "folder", true));
    if (Find(*block, "user") != nullptr || Find(*block, "password") != nullptr) {
      smb.user = Text(*block, "user", true);
      if (!ShareNameProblem(smb.user).empty() || smb.user.size() > 32)
        FailField("user",
                  "must be 1 to 32 of letters, digits, '_', '-' and '.', not starting "
                  "with '.': " +
                      Excerpt(smb.user));
      smb.password = Text(*block, "password", true);
      if (smb.password.empty()) FailField("password", "must not be empty");
      for (const char c : smb.password)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
          FailField("password", "must not hold a control byte");
    }
    if (Find(*block, "account") != nullptr) {
      smb.account = Text(*block, "account", true);
      if (!ShareNameProblem(smb.account).empty() || smb.account.size() > 32)
        FailField("account",
                  "must name an account of the machine: 1 to 32 of letters, digits, '_', '-' "
                  "and '.', not starting with '.': " +
                      Excerpt(smb.account));
    }
    smb.max_protocol = ProtocolOf(*block, "max_protocol", SmbProtocol::SMB3);
    smb.min_protocol =
        ProtocolOf(*block, "min_protocol",
                   smb.max_protocol == SmbProtocol::NT1 ? SmbProtocol::NT1 : SmbProtocol::SMB2);
    if (smb.min_protocol > smb.max_protocol)
      FailField("min_protocol", "must not be newer than max_protocol");
  });

  const std::vector<std::string> names = ServedVolumes(config);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const std::string problem = ShareNameProblem(names[i]); !problem.empty())
      FailField("volumes", "a volume served over smb " + problem + ": " + Excerpt(names[i]));
    for (std::size_t j = 0; j < i; ++j)
      if (SameShareName(names[i], names[j]))
        FailField("volumes", "served twice over smb: " + Excerpt(names[i]));
  }
  const json* read_only = Find(*block, "read_only");
  if (read_only != nullptr) {
    if (!read_only->is_array()) FailField("smb.read_only", "must be a list of volume names");
    for (const json& volume : *read_only) {
      if (!volume.is_string() ||
          std::find(names.begin(), names.end(), volume.get<std::string>()) == names.end())
        FailField("smb.read_only", "not a volume of the device: " + Excerpt(volume));
      smb.read_only.push_back(volume.get<std::string>());
    }
  }
  if (config.shares_path.empty()) FailField("shares", "needed by smb");
  config.shares_path = SmbFolder("shares", config.shares_path);
  config.smb = std::move(smb);
}

}  // namespace

std::vector<std::string> ServedVolumes(const DeviceConfig& config) {
  const auto volumes = config.answers.find(quenby::SubCode::QueryVolumes);
  return VolumeNames(volumes == config.answers.end() ? "" : volumes->second.value);
}

DeviceConfig ParseConfig(const std::string& json_text) {
  json root;
  try {
    root = json::parse(json_text);
  } catch (const json::exception& error) {
    // Syntax errors, and numbers too large for a double (out_of_range).
    throw ConfigError(std::string("config is not JSON: ") + error.what());
  }
  if (!root.is_object()) throw ConfigError("config must be a JSON object");

  RefuseUnknownFields(root, {"device_id",       "ip",           "netmask",
                             "gateway",         "dhcp",         "name",
                             "discovery",       "device_type",  "device_subtype",
                             "reply_to",        "set_reply_to", "group",
                             "reply_delay_ms",  "drop_replies", "drop_answers",
                             "extra_datagrams", "log",          "sets_log",
                             "login",           "volumes",      "workgroup",
                             "codepage",        "ideok",        "sharename",
                             "bt_firmware",     "domain",       "static_move",
                             "dhcp_pool",       "silent_sets",  "shares",
                             "share_folders",   "web_page",     "hostile",
                             "name_hex",        "smb"});

  DeviceConfig config;
  const std::string id = Text(root, "device_id", true);
  if (id.size() != 12) FailField("device_id", "must be 12 hex digits");
  const auto id_bytes = HexField("device_id", id);
  std::copy(id_bytes.begin(), id_bytes.end(), config.device_id.begin());
  config.ip = Address(root, "ip", true);
  config.netmask = Address(root, "netmask", true);
  config.gateway = Address(root, "gateway", false);
  config.dhcp = FlagField(root, "dhcp", false);
  // name_hex, read with the hostile block, takes the place of the name.
  if (Find(root, "name") == nullptr && Find(root, "name_hex") == nullptr)
    FailField("name", "missing (or name_hex in its place)");
  config.name = Text(root, "name", false);

  ReadDiscovery(root, config);
  config.device_type = static_cast<std::uint8_t>(NumberField(root, "device_type", 0, 255, 3));
  config.device_subtype = static_cast<std::uint8_t>(NumberField(root, "device_subtype", 0, 255, 3));
  ReadReplyTo(root, config);
  config.group = Address(root, "group", false);
  if (config.group.empty()) config.group = std::string(quenby::kGroupAddress);
  if (!IsMulticastGroup(config.group))
    FailField("group", "not a multicast group (224.0.0.0 to 239.255.255.255): " + config.group);
  config.reply_delay_ms = static_cast<int>(NumberField(root, "reply_delay_ms", 0, 60000, 0));
  config.drop_replies = static_cast<int>(NumberField(root, "drop_replies", 0, 1000000, 0));
  config.drop_answers = static_cast<int>(NumberField(root, "drop_answers", 0, 1000000, 0));
  ReadExtras(root, config);
  config.log_path = Text(root, "log", false);
  config.sets_log_path = Text(root, "sets_log", false);
  ReadLogin(root, config);
  ReadAnswers(root, config);
  ReadStaticMove(root, config);
  ReadDhcpPool(root, config);
  ReadSilentSets(root, config);
  ReadShares(root, config);
  config.web_page = FlagField(root, "web_page", true);
  ReadSmb(root, config);
  ReadHostile(root, config);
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
