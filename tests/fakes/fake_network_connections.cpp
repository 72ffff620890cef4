#include "tests/fakes/fake_network_connections.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "tests/fakes/text_file.h"

namespace quenby {
namespace {

using nlohmann::json;

constexpr std::uint64_t kLargestResult = 0xFFFFFFFF;

json OrNull(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

bool ReadResults(const json& root, const char* field, std::vector<unsigned long>& results,
                 std::string& error) {
  const auto found = root.find(field);
  if (found == root.end()) return true;
  const auto fail = [&] {
    error = std::string(field) + " must be a list of whole numbers from 0 to 4294967295";
    return false;
  };
  if (!found->is_array()) return fail();
  for (const json& result : *found) {
    if (!result.is_number_unsigned() || result.get<std::uint64_t>() > kLargestResult) return fail();
    results.push_back(result.get<unsigned long>());
  }
  return true;
}

}  // namespace

FakeNetworkConnections::FakeNetworkConnections(FakeNetworkDrives& drives, ConnectionScript script)
    : drives_(drives), script_(std::move(script)) {}

unsigned long FakeNetworkConnections::AddConnection(const std::string& local,
                                                    const std::string& remote,
                                                    const std::optional<std::string>& password,
                                                    const std::optional<std::string>& user,
                                                    unsigned flags) {
  ConnectionCall call;
  call.kind = ConnectionCall::Kind::kAdd;
  call.local = local;
  call.remote = remote;
  call.user = user;
  call.password = password;
  call.flags = flags;
  call.result = adds_ < script_.add_results.size() ? script_.add_results[adds_] : 0;
  ++adds_;
  if (call.result == 0) drives_.Set(local, {kDriveRemote, remote});
  return Record(std::move(call));
}

unsigned long FakeNetworkConnections::CancelConnection(const std::string& name, unsigned flags,
                                                       bool force) {
  const FakeDrive* entry = drives_.Find(name);
  const bool connected = entry != nullptr && entry->remote.has_value();
  ConnectionCall call;
  call.kind = ConnectionCall::Kind::kCancel;
  call.local = name;
  call.flags = flags;
  call.force = force;
  if (cancels_ < script_.cancel_results.size()) {
    call.result = script_.cancel_results[cancels_];
  } else {
    call.result = connected ? 0 : kNotConnected;
  }
  ++cancels_;
  if (call.result == 0 && connected) drives_.Set(name, {kDriveNoRootDir, std::nullopt});
  return Record(std::move(call));
}

std::optional<std::string> FakeNetworkConnections::CurrentUser() {
  ConnectionCall call;
  call.kind = ConnectionCall::Kind::kCurrentUser;
  call.user = script_.current_user;
  call.result = script_.current_user ? 0 : kNoNetwork;
  Record(std::move(call));
  return script_.current_user;
}

unsigned long FakeNetworkConnections::Record(ConnectionCall call) {
  calls_.push_back(std::move(call));
  if (observer_) observer_(calls_.back());
  return calls_.back().result;
}

std::optional<ConnectionScript> ParseConnectionScript(std::string_view json_text,
                                                      std::string& error) {
  try {
    const json root = json::parse(json_text);
    if (!root.is_object()) {
      error = "connection script must be a JSON object";
      return std::nullopt;
    }
    for (const auto& [field, unused] : root.items()) {
      if (field != "add" && field != "cancel" && field != "user") {
        error = "unknown field \"" + field + "\" (fields: add, cancel, user)";
        return std::nullopt;
      }
    }
    ConnectionScript script;
    if (!ReadResults(root, "add", script.add_results, error) ||
        !ReadResults(root, "cancel", script.cancel_results, error))
      return std::nullopt;
    const auto user = root.find("user");
    if (user != root.end() && !user->is_null()) {
      if (!user->is_string()) {
        error = "user must be a text or null";
        return std::nullopt;
      }
      script.current_user = user->get<std::string>();
    }
    return script;
  } catch (const json::exception& caught) {
    error = std::string("connection script is not JSON: ") + caught.what();
    return std::nullopt;
  }
}

std::optional<ConnectionScript> LoadConnectionScript(const std::string& path, std::string& error) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    error = "cannot read connection script " + path;
    return std::nullopt;
  }
  auto script = ParseConnectionScript(*text, error);
  if (!script) error = path + ": " + error;
  return script;
}

std::string ConnectionCallJson(const ConnectionCall& call) {
  json line;
  switch (call.kind) {
    case ConnectionCall::Kind::kAdd:
      line = {{"call", "add"},
              {"local", call.local},
              {"remote", call.remote},
              {"user", OrNull(call.user)},
              {"password", OrNull(call.password)},
              {"flags", call.flags},
              {"result", call.result}};
      break;
    case ConnectionCall::Kind::kCancel:
      line = {{"call", "cancel"},
              {"name", call.local},
              {"flags", call.flags},
              {"force", call.force},
              {"result", call.result}};
      break;
    case ConnectionCall::Kind::kCurrentUser:
      line = {{"call", "user"}, {"user", OrNull(call.user)}, {"result", call.result}};
      break;
  }
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace quenby
