#include "emulator/smb_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "emulator/helper_run.h"
#include "emulator/share_owner.h"

namespace nasemu {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The unprivileged account that every Debian machine has (base-passwd), and smbd's own guest
// account.
constexpr const char* kDefaultShareAccount = "daemon";
constexpr const char* kSmbGuestAccount = "nobody";

// How long smbd may take to accept connections, and pdbedit to add the user.
constexpr auto kStartLimit = std::chrono::seconds(8);

std::vector<char*> ArgvOf(std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (file.flush()) return true;
  error = "cannot write " + path;
  return false;
}

// pdbedit adds the login's account to the device's own passdb; the password goes to its
// input, never onto a command line. Its output goes to the log folder.
std::string AddUser(const std::string& pdbedit, const std::string& conf, const SmbConfig& smb,
                    const std::string& account, const std::string& log_folder) {
  std::error_code ignored;
  fs::remove(smb.folder + "/private/passdb.tdb", ignored);  // a kept folder's earlier user
  const std::string log = log_folder + "/pdbedit.log";
  const std::string why = RunWithInput({pdbedit, "-s", conf, "-a", "-u", account, "-t"},
                                       smb.password + "\n" + smb.password + "\n", log, kStartLimit);
  return why.empty() ? why : "pdbedit did not add the SMB user (" + why + "); see " + log;
}

// A connection to port 445 of `ip` is accepted.
bool Accepts(const std::string& ip) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(445);
  inet_pton(AF_INET, ip.c_str(), &target.sin_addr);
  const bool accepted = connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
  close(s);
  return accepted;
}

}  // namespace

SmbServer::~SmbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (ended_fd_ >= 0) close(ended_fd_);
}

std::string SmbServer::Start(const DeviceConfig& config,
                             const std::vector<std::string>& made_folders) {
  const SmbConfig& smb = *config.smb;
  const std::string smbd = FindProgram("smbd");
  if (smbd.empty()) return "smbd is not on PATH: install Debian's samba package";
  const std::string pdbedit = smb.user.empty() ? std::string() : FindProgram("pdbedit");
  if (!smb.user.empty() && pdbedit.empty())
    return "pdbedit is not on PATH: install Debian's samba package";
  // Never root: a guest would write as root wherever the shares folder is. Not smbd's guest
  // account (nobody) either: forced on a guest's share, it may not write in its own folders.
  std::string name = smb.account;
  if (name.empty() && geteuid() == 0) name = kDefaultShareAccount;
  if (smb.user.empty() && name == kSmbGuestAccount)
    return "smbd's guest account " + name +
           " cannot own the folders of shares that guests write to: name another in smb.account";
  if (name.empty()) {
    const passwd* entry = getpwuid(geteuid());
    if (entry == nullptr) return "the account nasemu runs as has no name";
    name = entry->pw_name;
  }
  ShareAccount account;
  if (std::string error; !FindShareAccount(name, account, error)) return error;

  const std::vector<SmbShare> shares = SmbShares(smb, ServedVolumes(config), config.shares_path);
  std::error_code failed;
  for (const std::string& folder : SmbFolders(smb.folder))
    if (fs::create_directories(folder, failed); failed)
      return "cannot make " + folder + ": " + failed.message();
  std::vector<std::string> served;
  for (const SmbShare& share : shares)
    for (std::string& folder : ServedFolders(share.name, config.share_folders))
      served.push_back(std::move(folder));
  if (std::string error = GiveShareFolders(config.shares_path, served, made_folders, account);
      !error.empty())
    return error;
  log_folder_ = smb.folder + "/log";
  const std::string conf = smb.folder + "/smb.conf";
  std::string error;
  if (!WriteText(conf, SmbConfText(smb, shares, account.name), error) ||
      (!smb.user.empty() &&
       !WriteText(smb.folder + "/users.map", UsernameMapText(smb, account.name), error)))
    return error;
  if (!smb.user.empty())
    if (error = AddUser(pdbedit, conf, smb, account.name, log_folder_); !error.empty())
      return error;

  std::vector<std::string> arguments{smbd, "--foreground", "--no-process-group", "-s",
                                     conf, "-l",           log_folder_};
  auto argv = ArgvOf(arguments);
  std::fflush(stdout);
  // clone without a stack of its own is fork into a new PID namespace: smbd is its PID 1.
  const long pid = syscall(SYS_clone, CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, 0);
  if (pid < 0) return std::string("cannot start smbd in a PID namespace: ") + std::strerror(errno);
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  pid_ = static_cast<pid_t>(pid);
  ended_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));

  const auto deadline = Clock::now() + kStartLimit;
  while (!Accepts(config.ip)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return "smbd ended before it served (" + StatusText(status) + "); its log is in " +
             log_folder_;
    }
    if (Clock::now() > deadline)
      return "smbd did not accept connections on port 445 in time; its log is in " + log_folder_;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

std::string SmbServer::EndedBecause() {
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return "smbd is still running";
  pid_ = -1;
  return "smbd ended (" + StatusText(status) + "); its log is in " + log_folder_;
}

}  // namespace nasemu
