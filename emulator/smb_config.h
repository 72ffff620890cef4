// The SMB shares a device serves with Debian's smbd: what its config asks for, and the private
// smb.conf made from it. Every value that reaches smb.conf has been checked by the config's
// readers, so none can add a line or a substitution of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nasemu {

// The dialects a device speaks, oldest first.
enum class SmbProtocol { NT1, SMB2, SMB3 };

struct SmbConfig {
  std::string folder;    // smbd's config, private, lock, state, cache, pid and log folders
  std::string user;      // with `password`: the one login served; "" serves guests
  std::string password;  // never written to smb.conf: it goes to pdbedit's input
  std::string account;   // the machine's account every login works as; "" lets nasemu choose
  std::vector<std::string> read_only;  // volumes that refuse writes
  SmbProtocol min_protocol = SmbProtocol::SMB2;
  SmbProtocol max_protocol = SmbProtocol::SMB3;
};

struct SmbShare {
  std::string name;  // the volume's name
  std::string path;  // its folder
  bool read_only = false;
};

// The folders of `folder` that smbd keeps its files in, in the order they are made.
std::vector<std::string> SmbFolders(const std::string& folder);

// The volume names a volumes answer ("HDD_1:HDD_2") lists; none for "".
std::vector<std::string> VolumeNames(std::string_view volumes);

// One share per volume, each at its folder of `shares_path`.
std::vector<SmbShare> SmbShares(const SmbConfig& smb, const std::vector<std::string>& volumes,
                                const std::string& shares_path);

// The folders of a volume's share that its account owns, below the shares folder: the volume's
// own, then each of `folders` inside it with the folders on its way, each after those above it.
std::vector<std::string> ServedFolders(const std::string& volume,
                                       const std::vector<std::string>& folders);

// smb.conf for the device. Every login becomes `account` (an unprivileged account of the
// machine), so that no account is added to it: a configured user through the username map, a
// guest through `force user`.
std::string SmbConfText(const SmbConfig& smb, const std::vector<SmbShare>& shares,
                        const std::string& account);

// The username map's text: the configured user is `account`.
std::string UsernameMapText(const SmbConfig& smb, const std::string& account);

// Why `name` cannot be a share's name in smb.conf, or "" when it can: 1 to 80 of letters,
// digits, '_', '-' and '.', not starting with '.', and not a section smb.conf keeps for itself.
std::string ShareNameProblem(std::string_view name);

// Share names are the same whatever the letters' case.
bool SameShareName(std::string_view a, std::string_view b);

// Why `text` cannot stand as a value in smb.conf or on pdbedit's input line, or "" when it
// can: no control byte, no '%' (smb.conf's substitutions), no '\' (its line continuation), no
// space at either end (smb.conf trims it).
std::string SmbTextProblem(std::string_view text);

}  // namespace nasemu
