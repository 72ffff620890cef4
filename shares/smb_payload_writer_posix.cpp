// The Linux installs' file writer: each payload onto the device's share over SMB with
// libsmbclient, in chunks sized to the link, with settings of its own rather than the user's.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "install/carried_payloads.h"
#include "protocol/socket_layer.h"
#include "shares/share_writer.h"
#include "shares/smb_client_library_posix.h"
#include "shares/smb_site_settings.h"
#include "shares/smb_url.h"
#include "shares/write_chunk.h"

namespace quenby {
namespace {

// How long one SMB request may wait for the device before the file counts as failed.
constexpr int kRequestTimeoutMs = 15000;
constexpr const char* kWorkgroup = "WORKGROUP";
// What a guest logs in as: no such user on the device, so that it maps the login to its guest.
constexpr const char* kGuestUser = "guest";

// The command's own settings, read from memory on top of the site's smb.conf (which the library
// reads at its start; the user's ~/.smb is kept out of sight). A named user's session is signed,
// which a session that the device lets in only as a guest cannot be, so such a login fails as a
// refused one. The kernel gives up a connection whose data the device has not acknowledged
// within the request limit.
std::string SettingsText(bool named_user) {
  std::string text = "[global]\nsocket options = TCP_NODELAY TCP_USER_TIMEOUT=" +
                     std::to_string(kRequestTimeoutMs) + "\n";
  if (named_user) text += "client signing = required\n";
  return text;
}

bool LoadSettings(const SmbClient& smb, SMBCCTX* context, bool named_user) {
  const int file = memfd_create("quenby-smb.conf", MFD_CLOEXEC);
  if (file < 0) return false;
  const std::string text = SettingsText(named_user);
  const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const std::string path = "/proc/self/fd/" + std::to_string(file);
  const bool loaded = written && smb.smbc_setConfiguration(context, path.c_str()) == 0;
  close(file);
  return loaded;
}

// Ends every connection of this process to the device's SMB ports at once, so that the library
// learns that the connection is gone at its next request instead of waiting out its limit on
// each (a close, a removal, the goodbye when the context ends).
void DropConnections(const std::string& address) {
  constexpr std::uint16_t kSmbPorts[] = {445, 139};
  ShutDownConnectionsTo(address, kSmbPorts);
}

// Whether a write's errno says the connection is gone (and a reconnection would wait again).
bool ConnectionLost(int error) {
  switch (error) {
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EIO:
      return true;
    default:
      return false;
  }
}

void Quiet(void*, int, const char*) {}

// While one file is written: a write that Ctrl-C has not ended within kCutGrace (its chunk in
// hand, a fraction of a second on a LAN that answers) is held by a device that has stopped
// answering, and the device's connection is ended then, rather than after the request limit.
// A write that ends in time keeps its connection, over which its part is removed.
class CutOnCtrlC {
 public:
  static constexpr std::chrono::milliseconds kCutGrace{700};

  CutOnCtrlC(const std::atomic<bool>* interrupted, const std::string& address) {
    if (interrupted == nullptr) return;
    watch_ = std::thread([this, interrupted, address] {
      std::optional<std::chrono::steady_clock::time_point> pressed;
      while (!done_.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (!pressed && interrupted->load()) pressed = now;
        if (pressed && now - *pressed >= kCutGrace) {
          DropConnections(address);
          cut_.store(true);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~CutOnCtrlC() {
    done_.store(true);
    if (watch_.joinable()) watch_.join();
  }
  CutOnCtrlC(const CutOnCtrlC&) = delete;
  CutOnCtrlC& operator=(const CutOnCtrlC&) = delete;

  bool Cut() const { return cut_.load(); }

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> cut_{false};
  std::thread watch_;
};

class SmbPayloadWriter final : public PayloadWriter {
 public:
  explicit SmbPayloadWriter(ShareWriterOptions options) : options_(std::move(options)) {}
  ~SmbPayloadWriter() override {
    if (context_ != nullptr) smb_->smbc_free_context(context_, 1);
  }

  FileWrite Write(const InstallFile& file) override {
    FileWrite outcome;
    const auto payload = CarriedPayload(file.payload_type, file.id);
    if (!payload) {
      outcome.reason = std::string("this program carries no payload ") + file.payload_type + " " +
                       std::to_string(file.id);
      return outcome;
    }
    if (!Started()) {
      // A PC without the library is told what to install.
      outcome.reason =
          smb_ == nullptr ? ShareWriterMissing() : "the SMB client library could not start";
      return outcome;
    }
    if (lost_) {
      outcome.reason = WriteFailure(ENOTCONN);
      return outcome;
    }
    const std::string url = SmbUrl(options_.address, file.parts);
    const CutOnCtrlC cut(options_.interrupted, options_.address);
    SMBCFILE* handle = smb_->smbc_getFunctionOpen(context_)(context_, url.c_str(),
                                                            O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (handle == nullptr) {
      // Ctrl-C may have cut the library's wait short.
      const int error = errno;
      cause_ = WriteCause::Disk;
      outcome.reason =
          Interrupted() ? kInterruptedReason : OpenFailure(error, file) + FloorNote(error);
      outcome.cause = Interrupted() ? WriteCause::Interrupted : cause_;
      if (cut.Cut()) lost_ = true;
      return outcome;
    }
    const std::span<const std::uint8_t> bytes = *payload;
    std::string failure;
    while (outcome.bytes < bytes.size()) {
      if (Interrupted()) {
        failure = kInterruptedReason;
        break;
      }
      const std::size_t length = std::min(chunk_, bytes.size() - outcome.bytes);
      const auto start = std::chrono::steady_clock::now();
      const ssize_t sent = smb_->smbc_getFunctionWrite(context_)(
          context_, handle, bytes.data() + outcome.bytes, length);
      if (sent <= 0) {
        const int error = sent < 0 ? errno : EIO;
        if (ConnectionLost(error)) Lost();
        failure = Interrupted() ? kInterruptedReason : WriteFailure(error);
        break;
      }
      chunk_ = NextChunk(static_cast<std::size_t>(sent), std::chrono::steady_clock::now() - start);
      outcome.bytes += static_cast<std::uint64_t>(sent);
      if (options_.wrote) options_.wrote(file, outcome.bytes);
    }
    // A connection ended by Ctrl-C is gone: nothing more is asked over it, not even the removal.
    if (cut.Cut()) lost_ = true;
    // The close may report a write the device took late (a full disk).
    const bool closed = smb_->smbc_getFunctionClose(context_)(context_, handle) == 0;
    if (failure.empty() && !closed) {
      if (ConnectionLost(errno)) Lost();
      failure = WriteFailure(errno);
    }
    if (failure.empty()) {
      outcome.written = true;
      return outcome;
    }
    if (failure == kInterruptedReason) outcome.cause = WriteCause::Interrupted;
    outcome.reason = failure + "; " + Leftover(file, url);
    return outcome;
  }

 private:
  // The device stopped answering: its connection ends now, and nothing more is asked of it.
  void Lost() {
    lost_ = true;
    DropConnections(options_.address);
  }

  bool Interrupted() const {
    return options_.interrupted != nullptr && options_.interrupted->load();
  }

  // The context, made at the first file: libsmbclient reads its module settings once, from
  // $HOME/.smb when there is one, so HOME is out of sight meanwhile; then every setting that
  // matters is the context's own.
  bool Started() {
    if (context_ != nullptr) return true;
    if (tried_) return false;
    tried_ = true;
    if (smb_ == nullptr) return false;
    const char* home = std::getenv("HOME");
    const std::string saved = home != nullptr ? home : "";
    if (home != nullptr) unsetenv("HOME");
    SMBCCTX* context = smb_->smbc_new_context();
    if (context != nullptr) {
      smb_->smbc_setDebug(context, 0);
      smb_->smbc_setLogCallback(context, nullptr, Quiet);
      smb_->smbc_setOptionDebugToStderr(context, false);
      smb_->smbc_setOptionUserData(context, this);
      smb_->smbc_setFunctionAuthDataWithContext(context, Credentials);
      smb_->smbc_setOptionUseKerberos(context, false);
      smb_->smbc_setOptionFallbackAfterKerberos(context, true);
      smb_->smbc_setOptionUseCCache(context, false);
      // A named user whose password is refused must not end up a guest unnoticed.
      smb_->smbc_setOptionNoAutoAnonymousLogin(context, options_.login.user.has_value());
      smb_->smbc_setTimeout(context, kRequestTimeoutMs);
      smb_->smbc_setWorkgroup(context, kWorkgroup);
      smb_->smbc_setUser(context, options_.login.user.value_or(kGuestUser).c_str());
      if (smb_->smbc_init_context(context) == nullptr ||
          !LoadSettings(*smb_, context, options_.login.user.has_value())) {
        smb_->smbc_free_context(context, 1);
        context = nullptr;
      } else {
        // Devices of this age speak only SMB1; newer ones are still spoken to in SMB2 or 3. A
        // floor the site has set is its own choice, and stays.
        site_floor_ = SiteClientMinProtocol(kSiteSmbSettings, ReadWhole);
        if (!site_floor_) smb_->smbc_setOptionProtocols(context, "NT1", nullptr);
      }
    }
    if (home != nullptr) setenv("HOME", saved.c_str(), 1);
    context_ = context;
    return context_ != nullptr;
  }

  static void Credentials(SMBCCTX* context, const char*, const char*, char* workgroup,
                          int workgroup_size, char* user, int user_size, char* password,
                          int password_size) {
    const auto* self =
        static_cast<const SmbPayloadWriter*>(LoadSmbClient()->smbc_getOptionUserData(context));
    const ShareLogin& login = self->options_.login;
    Copy(kWorkgroup, workgroup, workgroup_size);
    Copy(login.user.value_or(kGuestUser), user, user_size);
    Copy(login.user ? login.password : std::string(), password, password_size);
  }

  static void Copy(const std::string& text, char* out, int size) {
    if (size <= 0) return;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
  }

  // Whether a folder (the parts up to `count`, the volume first) can be listed; errno as left.
  bool Lists(const InstallFile& file, std::size_t count) {
    const std::string url = SmbUrl(options_.address, file.parts, count) + "/";
    SMBCFILE* folder = smb_->smbc_getFunctionOpendir(context_)(context_, url.c_str());
    if (folder == nullptr) return false;
    smb_->smbc_getFunctionClosedir(context_)(context_, folder);
    return true;
  }

  std::string LoginRefused() {
    cause_ = options_.login.user ? WriteCause::LoginRefused : WriteCause::GuestRefused;
    return options_.login.user ? "the device refused the SMB login of " + *options_.login.user
                               : std::string("the device refused the SMB login as a guest");
  }

  std::string OpenFailure(int error, const InstallFile& file) {
    const std::size_t folder_parts = file.parts.size() - 1;
    switch (error) {
      case ENOENT:
      case ENOTDIR:
      case ENODEV:
        // The first of the volume and its folders that is not there.
        for (std::size_t count = 1; count <= folder_parts; ++count)
          if (!Lists(file, count)) {
            if (errno == EACCES || errno == EPERM) return LoginRefused();
            if (errno != ENOENT && errno != ENOTDIR && errno != ENODEV) break;
            return count == 1 ? "the share " + file.parts[0] + " does not exist"
                              : "the folder " + SharePath(file.parts, count) + " does not exist";
          }
        return std::string("the device cannot create it (") + std::strerror(error) + ")";
      case EACCES:
      case EPERM:
        if (!Lists(file, folder_parts) && (errno == EACCES || errno == EPERM))
          return LoginRefused();
        if (folder_parts == 1) return "access denied: the share " + file.parts[0] + " is read-only";
        return "access denied: the share " + file.parts[0] + " is read-only or the folder " +
               SharePath(file.parts, folder_parts) + " is not writable";
      case EROFS:
        return "the share " + file.parts[0] + " is read-only";
      case ENOSPC:
        return "no space left on the share " + file.parts[0];
      case EHOSTUNREACH:
      case ENETUNREACH:
      case ECONNREFUSED:
      case ETIMEDOUT:
        cause_ = WriteCause::Unreachable;
        return std::string("the device does not answer SMB (") + std::strerror(error) + ")";
      default:
        return std::strerror(error);
    }
  }

  static std::string WriteFailure(int error) {
    switch (error) {
      case ENOSPC:
        return "no space left on the share";
      case EACCES:
      case EPERM:
      case EROFS:
        return "the device refused the write (read-only)";
      default:
        return ConnectionLost(error) ? "the connection to the device was lost"
                                     : std::strerror(error);
    }
  }

  // After a file that failed once opened: its part is removed when the device still lets us,
  // otherwise it is named as possibly half-written.
  std::string Leftover(const InstallFile& file, const std::string& url) {
    const std::string path = SharePath(file.parts, file.parts.size());
    if (!lost_ && smb_->smbc_getFunctionUnlink(context_)(context_, url.c_str()) == 0)
      return "the part written of " + path + " was removed";
    return path + " may be left half-written";
  }

  // A site floor above SMB1 shuts out the devices that speak only SMB1: a failed connection
  // says so, since the library's error does not.
  std::string FloorNote(int error) const {
    if (!site_floor_ || !AboveSmb1(*site_floor_) || !SiteFloorMayBeTheCause(error)) return {};
    return std::string(" (") + kSiteSmbSettings + " sets client min protocol = " + *site_floor_ +
           ", which this run keeps: a device that speaks only SMB1 needs NT1)";
  }

  static bool SiteFloorMayBeTheCause(int error) {
    switch (error) {
      case ENOENT:
      case ENOTDIR:
      case EACCES:
      case EPERM:
      case EROFS:
      case ENOSPC:
        return false;
      default:
        return true;
    }
  }

  static std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  ShareWriterOptions options_;
  std::optional<std::string> site_floor_;   // the site's client min protocol, when it sets one
  const SmbClient* smb_ = LoadSmbClient();  // none when this PC lacks the library
  SMBCCTX* context_ = nullptr;
  bool tried_ = false;
  bool lost_ = false;
  WriteCause cause_ = WriteCause::Disk;  // what the last open's failure says of its cause
  std::size_t chunk_ = kFirstChunk;      // the link's, learnt over the files so far
};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// libsmbclient names its log file once per process, in talloc memory it never frees; the
// library is built without frame pointers, so its stacks end in talloc.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtalloc.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

std::string ShareWriterMissing() {
  std::string missing;
  LoadSmbClient(&missing);
  return missing;
}

std::unique_ptr<PayloadWriter> MakeShareWriter(ShareWriterOptions options) {
  return std::make_unique<SmbPayloadWriter>(std::move(options));
}

}  // namespace quenby
