// Debian's smbd serving a device's shares. nasemu starts it in the device's network namespace
// as PID 1 of a PID namespace of its own: every helper smbd starts (samba-dcerpcd and its
// workers) lives in that namespace and ends with smbd, and smbd ends when nasemu does.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "emulator/config.h"

namespace nasemu {

class SmbServer {
 public:
  SmbServer() = default;
  ~SmbServer();
  SmbServer(const SmbServer&) = delete;
  SmbServer& operator=(const SmbServer&) = delete;

  // Gives the shares' folders to the account the logins work as (of them, only those of
  // `made_folders`, the folders below the shares folder made at this start, unless they are
  // its already), writes smbd's files into the config's SMB folder, registers its user, starts
  // smbd and waits until it accepts connections on port 445 of the device's address. "" when
  // it serves, otherwise why not.
  std::string Start(const DeviceConfig& config, const std::vector<std::string>& made_folders);

  // Readable once smbd has ended (a pidfd), -1 before Start.
  int ended_fd() const { return ended_fd_; }
  pid_t pid() const { return pid_; }
  // Why smbd ended, once ended_fd is readable.
  std::string EndedBecause();

 private:
  pid_t pid_ = -1;
  int ended_fd_ = -1;
  std::string log_folder_;
};

}  // namespace nasemu
