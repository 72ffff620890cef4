#include "emulator/smb_config.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "protocol/ascii_case.h"

namespace nasemu {
namespace {

// The names of smbd's own folders below the device's SMB folder; the log folder's path is
// smbd's -l option, not a line of smb.conf.
constexpr std::array<std::pair<const char*, const char*>, 6> kFolderLines = {{
    {"private", "private dir"},
    {"lock", "lock directory"},
    {"state", "state directory"},
    {"cache", "cache directory"},
    {"pid", "pid directory"},
    {"ncalrpc", "ncalrpc dir"},
}};

// As smbd's `server min protocol` and `server max protocol` name a dialect's first and last
// versions, oldest dialect first.
struct ProtocolNames {
  const char* first;
  const char* last;
};
constexpr ProtocolNames kProtocolNames[] = {
    {"NT1", "NT1"},          // SmbProtocol::NT1
    {"SMB2_02", "SMB2_10"},  // SmbProtocol::SMB2
    {"SMB3_00", "SMB3_11"},  // SmbProtocol::SMB3
};

const ProtocolNames& NamesOf(SmbProtocol protocol) {
  return kProtocolNames[static_cast<std::size_t>(protocol)];
}

}  // namespace

bool SameShareName(std::string_view a, std::string_view b) {
  return quenby::SameIgnoringCase(a, b);
}

std::vector<std::string> SmbFolders(const std::string& folder) {
  std::vector<std::string> folders;
  for (const auto& [name, line] : kFolderLines) folders.push_back(folder + "/" + name);
  folders.push_back(folder + "/log");
  return folders;
}

std::vector<std::string> VolumeNames(std::string_view volumes) {
  std::vector<std::string> names;
  if (volumes.empty()) return names;
  for (;;) {
    const std::size_t end = volumes.find(':');
    names.emplace_back(volumes.substr(0, end));
    if (end == std::string_view::npos) return names;
    volumes.remove_prefix(end + 1);
  }
}

std::vector<SmbShare> SmbShares(const SmbConfig& smb, const std::vector<std::string>& volumes,
                                const std::string& shares_path) {
  std::vector<SmbShare> shares;
  for (const std::string& volume : volumes) {
    const bool read_only = std::any_of(smb.read_only.begin(), smb.read_only.end(),
                                       [&](const std::string& ro) { return ro == volume; });
    shares.push_back({volume, shares_path + "/" + volume, read_only});
  }
  return shares;
}

std::vector<std::string> ServedFolders(const std::string& volume,
                                       const std::vector<std::string>& folders) {
  std::vector<std::string> served{volume};
  for (const std::string& folder : folders) {
    if (folder.rfind(volume + "/", 0) != 0) continue;
    for (std::size_t end = folder.find('/', volume.size() + 1);; end = folder.find('/', end + 1)) {
      const std::string part = folder.substr(0, end);
      if (std::find(served.begin(), served.end(), part) == served.end()) served.push_back(part);
      if (end == std::string::npos) break;
    }
  }
  return served;
}

std::string SmbConfText(const SmbConfig& smb, const std::vector<SmbShare>& shares,
                        const std::string& account) {
  const bool guests = smb.user.empty();
  std::string text =
      "# Made by nasemu for one emulated device; every folder is the device's own.\n"
      "[global]\n"
      "server role = standalone server\n"
      "security = user\n"
      "passdb backend = tdbsam:" +
      smb.folder + "/private/passdb.tdb\n";
  for (const auto& [name, line] : kFolderLines)
    text += std::string(line) + " = " + smb.folder + "/" + name + "\n";
  // No address of its own in smb.conf: smbd listens on every address of the device's
  // namespace, which holds only the device's interface, and so still serves after a move.
  text +=
      "bind interfaces only = no\n"
      "smb ports = 445\n"
      "disable netbios = yes\n"
      "load printers = no\n"
      "printing = bsd\n"
      "printcap name = /dev/null\n"
      "disable spoolss = yes\n"
      "usershare max shares = 0\n"
      "log level = 1\n"
      "server min protocol = " +
      std::string(NamesOf(smb.min_protocol).first) +
      "\n"
      "server max protocol = " +
      std::string(NamesOf(smb.max_protocol).last) + "\n";
  // A wrong password of the configured user is refused, never taken for a guest.
  text += guests ? "map to guest = Bad User\n"
                 : "map to guest = Never\nusername map = " + smb.folder + "/users.map\n";
  for (const SmbShare& share : shares) {
    text += "\n[" + share.name + "]\npath = " + share.path +
            "\nread only = " + (share.read_only ? "yes" : "no") +
            "\nguest ok = " + (guests ? "yes" : "no") + "\nforce user = " + account + "\n";
  }
  return text;
}

std::string UsernameMapText(const SmbConfig& smb, const std::string& account) {
  return smb.user.empty() ? std::string() : account + " = " + smb.user + "\n";
}

std::string ShareNameProblem(std::string_view name) {
  if (name.empty() || name.size() > 80) return "must be 1 to 80 characters";
  if (name.front() == '.') return "must not start with '.'";
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
      return "may hold only letters, digits, '_', '-' and '.'";
  for (const char* kept : {"global", "homes", "printers"})
    if (SameShareName(name, kept)) return "is a section smb.conf keeps for itself";
  return {};
}

std::string SmbTextProblem(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "must not hold a control byte";
    if (c == '%') return "must not hold '%'";
    if (c == '\\') return "must not hold '\\'";
  }
  if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
    return "must not start or end with a space";
  return {};
}

}  // namespace nasemu
