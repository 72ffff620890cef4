#include "emulator/share_owner.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nasemu {
namespace {

// A folder's descriptor, closed with it.
class Folder {
 public:
  explicit Folder(int fd) : fd_(fd) {}
  ~Folder() {
    if (fd_ >= 0) close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Folder& operator=(Folder&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

bool FindShareAccount(const std::string& name, ShareAccount& account, std::string& error) {
  const passwd* entry = getpwnam(name.c_str());
  if (entry == nullptr) {
    error = "this machine has no account " + name + " for the shares' logins to work as";
    return false;
  }
  if (entry->pw_uid == 0) {
    error = "the shares' logins may not work as " + name + ": it is a privileged account";
    return false;
  }
  account = {name, entry->pw_uid, entry->pw_gid};
  return true;
}

std::string GiveShareFolders(const std::string& root, const std::vector<std::string>& folders,
                             const std::vector<std::string>& made, const ShareAccount& account) {
  const Folder top(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (top.fd() < 0) return "cannot open " + root + ": " + std::strerror(errno);
  for (const std::string& folder : folders) {
    // One part at a time from the shares folder, none of them followed if it is a link.
    Folder at(dup(top.fd()));
    for (std::size_t start = 0; at.fd() >= 0 && start <= folder.size();) {
      std::size_t end = folder.find('/', start);
      if (end == std::string::npos) end = folder.size();
      at = Folder(openat(at.fd(), folder.substr(start, end - start).c_str(), kFolderFlags));
      start = end + 1;
    }
    const std::string path = root + "/" + folder;
    if (at.fd() < 0)
      return "cannot open " + path +
             " as a folder of its own (not through a symbolic link): " + std::strerror(errno);
    struct stat status {};
    if (fstat(at.fd(), &status) != 0) return "cannot read " + path + ": " + std::strerror(errno);
    if (status.st_uid == account.uid) continue;
    if (std::find(made.begin(), made.end(), folder) == made.end())
      return path + " belongs to another account than " + account.name +
             ", which the shares' logins work as; nasemu gives it only the folders it makes";
    if (fchown(at.fd(), account.uid, account.gid) != 0)
      return "cannot give " + path + " to " + account.name + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace nasemu
