#include "tests/fakes/fake_network_drives.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "tests/fakes/text_file.h"

namespace quenby {
namespace {

using nlohmann::json;

constexpr unsigned kHighestDriveType = kDriveRamDisk;

// "Z:" for "z:" or "Z:"; nothing for a text that is no drive name.
std::optional<std::string> NormalDriveName(std::string_view drive) {
  if (drive.size() != 2 || drive[1] != ':') return std::nullopt;
  char letter = drive[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return std::string{letter, ':'};
}

// The entry for `drive`, or a message saying what is wrong with it.
std::optional<FakeDrive> ReadEntry(const std::string& drive, const json& value,
                                   std::string& error) {
  const auto fail = [&](const std::string& message) {
    error = "drive " + drive + " " + message;
    return std::nullopt;
  };
  if (!value.is_object()) return fail("must be an object");
  for (const auto& [field, unused] : value.items())
    if (field != "type" && field != "remote" && field != "error")
      return fail("unknown field \"" + field + "\" (fields: type, remote, error)");

  FakeDrive entry;
  const auto type = value.find("type");
  if (type == value.end()) return fail("type is required");
  if (!type->is_number_unsigned() || type->get<std::uint64_t>() > kHighestDriveType)
    return fail("type must be a whole number from 0 to 6");
  entry.type = type->get<unsigned>();

  const auto remote = value.find("remote");
  if (remote != value.end()) {
    if (!remote->is_string()) return fail("remote must be a text");
    entry.remote = remote->get<std::string>();
  }
  const auto failing = value.find("error");
  if (failing != value.end()) {
    if (!failing->is_boolean()) return fail("error must be true or false");
    if (failing->get<bool>()) entry.remote.reset();
  }
  return entry;
}

}  // namespace

FakeNetworkDrives::FakeNetworkDrives(std::map<std::string, FakeDrive> drives) {
  for (auto& [drive, entry] : drives) Set(drive, std::move(entry));
}

void FakeNetworkDrives::Set(const std::string& drive, FakeDrive entry) {
  drives_[NormalDriveName(drive).value_or(drive)] = std::move(entry);
}

const FakeDrive* FakeNetworkDrives::Find(const std::string& drive) const {
  const auto found = drives_.find(NormalDriveName(drive).value_or(drive));
  return found == drives_.end() ? nullptr : &found->second;
}

std::optional<std::string> FakeNetworkDrives::RemoteName(const std::string& drive) {
  remote_name_calls_.push_back(drive);
  const FakeDrive* entry = Find(drive);
  if (entry == nullptr || !entry->remote) return std::nullopt;
  if (entry->remote->size() >= kRemoteNameBuffer) return std::nullopt;  // no room for its zero
  return entry->remote;
}

unsigned FakeNetworkDrives::DriveType(const std::string& drive) {
  const FakeDrive* entry = Find(drive);
  return entry == nullptr ? kDriveNoRootDir : entry->type;
}

std::optional<FakeNetworkDrives> ParseFakeNetworkDrives(std::string_view json_text,
                                                        std::string& error) {
  try {
    const json root = json::parse(json_text);
    if (!root.is_object()) {
      error = "drive table must be a JSON object keyed by drive name";
      return std::nullopt;
    }
    std::map<std::string, FakeDrive> drives;
    for (const auto& [key, value] : root.items()) {
      const auto drive = NormalDriveName(key);
      if (!drive) {
        error = "\"" + key + "\" is no drive name (a letter and a colon, \"Z:\")";
        return std::nullopt;
      }
      if (drives.contains(*drive)) {
        error = "drive " + *drive + " is listed twice";
        return std::nullopt;
      }
      auto entry = ReadEntry(*drive, value, error);
      if (!entry) return std::nullopt;
      drives.emplace(*drive, std::move(*entry));
    }
    return FakeNetworkDrives(std::move(drives));
  } catch (const json::exception& caught) {
    error = std::string("drive table is not JSON: ") + caught.what();
    return std::nullopt;
  }
}

std::optional<FakeNetworkDrives> LoadFakeNetworkDrives(const std::string& path,
                                                       std::string& error) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    error = "cannot read drive table " + path;
    return std::nullopt;
  }
  auto drives = ParseFakeNetworkDrives(*text, error);
  if (!drives) error = path + ": " + error;
  return drives;
}

}  // namespace quenby
