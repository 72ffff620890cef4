// The folders of a device's shares belong to the machine's account that the shares' logins work
// as, so that a guest writes only where that account may, never as root.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace nasemu {

struct ShareAccount {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The account of the machine named `name`, when it exists and is not privileged; otherwise why
// not, in `error`.
bool FindShareAccount(const std::string& name, ShareAccount& account, std::string& error);

// Gives each folder of `folders` (paths below `root`, each after the folders on its way) to
// `account`, when nasemu made it at this start (it is in `made`) or it is the account's already.
// A folder of another account, or a symbolic link on the way, is refused: what was there before
// is never given away. "" when done, otherwise why not.
std::string GiveShareFolders(const std::string& root, const std::vector<std::string>& folders,
                             const std::vector<std::string>& made, const ShareAccount& account);

}  // namespace nasemu
