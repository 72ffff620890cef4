// GVfs through GIO's C library, loaded with dlopen when a volume command runs: a command that
// touches no share starts without it. GIO's headers give the calls' types; nothing is linked.
#include <gio/gio.h>

#include <sys/stat.h>
#include <cstdlib>

#include "shares/optional_library_posix.h"
#include "shares/volume_mounter.h"

namespace quenby {
namespace {

static_assert(G_IO_ERROR_FAILED == gio_error::kFailed);
static_assert(G_IO_ERROR_NOT_FOUND == gio_error::kNotFound);
static_assert(G_IO_ERROR_PERMISSION_DENIED == gio_error::kPermissionDenied);
static_assert(G_IO_ERROR_NOT_SUPPORTED == gio_error::kNotSupported);
static_assert(G_IO_ERROR_NOT_MOUNTED == gio_error::kNotMounted);
static_assert(G_IO_ERROR_ALREADY_MOUNTED == gio_error::kAlreadyMounted);
static_assert(G_IO_ERROR_TIMED_OUT == gio_error::kTimedOut);
static_assert(G_IO_ERROR_BUSY == gio_error::kBusy);
static_assert(G_IO_ERROR_HOST_NOT_FOUND == gio_error::kHostNotFound);
static_assert(G_IO_ERROR_FAILED_HANDLED == gio_error::kFailedHandled);
static_assert(G_IO_ERROR_NETWORK_UNREACHABLE == gio_error::kNetworkUnreachable);
static_assert(G_IO_ERROR_HOST_UNREACHABLE == gio_error::kHostUnreachable);
static_assert(G_IO_ERROR_CONNECTION_REFUSED == gio_error::kConnectionRefused);
static_assert(G_IO_ERROR_CONNECTION_CLOSED == gio_error::kConnectionClosed);

constexpr OptionalLibraryName kGioLibrary{
    "libgio-2.0.so.0", "through which volumes are mounted",
    "the Debian packages libglib2.0-0, gvfs-backends and gvfs-fuse", "libglib2.0-0"};

// The calls used, found in GIO and the GObject and GLib libraries it brings.
// clang-format off
#define QUENBY_GIO_CALLS(call)                \
  call(g_file_new_for_uri)                    \
  call(g_file_mount_enclosing_volume)         \
  call(g_file_mount_enclosing_volume_finish)  \
  call(g_file_find_enclosing_mount)           \
  call(g_file_get_path)                       \
  call(g_mount_unmount_with_operation)        \
  call(g_mount_unmount_with_operation_finish) \
  call(g_mount_operation_new)                 \
  call(g_mount_operation_set_username)        \
  call(g_mount_operation_set_password)        \
  call(g_mount_operation_set_anonymous)       \
  call(g_mount_operation_set_password_save)   \
  call(g_mount_operation_reply)               \
  call(g_io_error_quark)                      \
  call(g_vfs_get_default)                     \
  call(g_vfs_get_supported_uri_schemes)       \
  call(g_bus_get_sync)                        \
  call(g_volume_monitor_get)                  \
  call(g_volume_monitor_get_mounts)           \
  call(g_mount_get_root)                      \
  call(g_file_get_uri)                        \
  call(g_list_free)                           \
  call(g_signal_connect_data)                 \
  call(g_object_ref)                          \
  call(g_object_unref)                        \
  call(g_main_loop_new)                       \
  call(g_main_loop_run)                       \
  call(g_main_loop_quit)                      \
  call(g_main_loop_unref)                     \
  call(g_error_free)                          \
  call(g_free)
// clang-format on

struct Gio {
#define QUENBY_GIO_CALL(name) decltype(&::name) name = nullptr;
  QUENBY_GIO_CALLS(QUENBY_GIO_CALL)
#undef QUENBY_GIO_CALL
};

// Loads GIO; false, with `missing` said, when it or one of its calls cannot be found.
bool Load(Gio& gio, std::string& missing) {
  OptionalLibrary library(kGioLibrary);
  if (library.Open()) {
#define QUENBY_GIO_FIND(name) library.Find(#name, gio.name);
    QUENBY_GIO_CALLS(QUENBY_GIO_FIND)
#undef QUENBY_GIO_FIND
  }
  missing = library.Missing();
  return missing.empty();
}

// One call's wait: the GLib loop runs until the call's answer comes.
struct Wait {
  const Gio& gio;
  GMainLoop* loop;
  GObject* source = nullptr;
  GAsyncResult* result = nullptr;
};

void Answered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  wait->source = source;
  // The answer lives only through this call unless kept (the brackets: g_object_ref is also a
  // macro).
  wait->result = static_cast<GAsyncResult*>((wait->gio.g_object_ref)(result));
  wait->gio.g_main_loop_quit(wait->loop);
}

// The login GVfs asks for: given once; asked again, the device refused it, and the mount is
// ended rather than tried with the same login.
struct Asking {
  const Gio& gio;
  const MountLogin& login;
  int asked = 0;
};

void AskPassword(GMountOperation* operation, const char* /*message*/, const char* /*user*/,
                 const char* /*domain*/, GAskPasswordFlags /*flags*/, gpointer data) {
  auto* asking = static_cast<Asking*>(data);
  const Gio& gio = asking->gio;
  if (++asking->asked > 1) {
    gio.g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
    return;
  }
  if (asking->login.user) {
    gio.g_mount_operation_set_username(operation, asking->login.user->c_str());
    gio.g_mount_operation_set_password(operation, asking->login.password.c_str());
  } else {
    gio.g_mount_operation_set_anonymous(operation, TRUE);
  }
  // No keyring, no file: the password lives for this mount only.
  gio.g_mount_operation_set_password_save(operation, G_PASSWORD_SAVE_NEVER);
  gio.g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
}

class GioMounter final : public VolumeMounter {
 public:
  explicit GioMounter(const Gio& gio) : gio_(gio) {}

  GioAnswer Mount(const std::string& uri, const MountLogin& login) override {
    GFile* file = gio_.g_file_new_for_uri(uri.c_str());
    GMountOperation* operation = gio_.g_mount_operation_new();
    Asking asking{gio_, login};
    gio_.g_signal_connect_data(operation, "ask-password", reinterpret_cast<GCallback>(AskPassword),
                               &asking, nullptr, static_cast<GConnectFlags>(0));
    Wait wait = Begin();
    gio_.g_file_mount_enclosing_volume(file, G_MOUNT_MOUNT_NONE, operation, nullptr, Answered,
                                       &wait);
    gio_.g_main_loop_run(wait.loop);
    GError* error = nullptr;
    gio_.g_file_mount_enclosing_volume_finish(file, wait.result, &error);
    GioAnswer answer = Answer(error);
    answer.login_asked_again = asking.asked > 1;
    End(wait);
    gio_.g_object_unref(operation);
    gio_.g_object_unref(file);
    return answer;
  }

  GioAnswer Unmount(const std::string& uri, bool force) override {
    GFile* file = gio_.g_file_new_for_uri(uri.c_str());
    GError* error = nullptr;
    GMount* mount = gio_.g_file_find_enclosing_mount(file, nullptr, &error);
    gio_.g_object_unref(file);
    if (mount == nullptr) return Answer(error);
    Wait wait = Begin();
    gio_.g_mount_unmount_with_operation(mount, force ? G_MOUNT_UNMOUNT_FORCE : G_MOUNT_UNMOUNT_NONE,
                                        nullptr, nullptr, Answered, &wait);
    gio_.g_main_loop_run(wait.loop);
    gio_.g_mount_unmount_with_operation_finish(mount, wait.result, &error);
    End(wait);
    gio_.g_object_unref(mount);
    return Answer(error);
  }

  GioAnswer Find(const std::string& uri) override {
    GFile* file = gio_.g_file_new_for_uri(uri.c_str());
    GError* error = nullptr;
    GMount* mount = gio_.g_file_find_enclosing_mount(file, nullptr, &error);
    gio_.g_object_unref(file);
    if (mount != nullptr) gio_.g_object_unref(mount);
    return Answer(error);
  }

  std::vector<std::string> MountedUris() override {
    std::vector<std::string> uris;
    GVolumeMonitor* monitor = gio_.g_volume_monitor_get();
    GList* mounts = gio_.g_volume_monitor_get_mounts(monitor);
    for (GList* item = mounts; item != nullptr; item = item->next) {
      auto* mount = static_cast<GMount*>(item->data);
      GFile* root = gio_.g_mount_get_root(mount);
      char* uri = gio_.g_file_get_uri(root);
      if (uri != nullptr) uris.emplace_back(uri);
      gio_.g_free(uri);
      gio_.g_object_unref(root);
      gio_.g_object_unref(mount);
    }
    gio_.g_list_free(mounts);
    gio_.g_object_unref(monitor);
    return uris;
  }

  std::optional<std::string> LocalPath(const std::string& uri) override {
    GFile* file = gio_.g_file_new_for_uri(uri.c_str());
    char* path = gio_.g_file_get_path(file);
    gio_.g_object_unref(file);
    if (path == nullptr) return std::nullopt;
    std::string local(path);
    gio_.g_free(path);
    return local;
  }

 private:
  Wait Begin() const { return Wait{gio_, gio_.g_main_loop_new(nullptr, FALSE)}; }
  void End(Wait& wait) const {
    gio_.g_object_unref(wait.result);
    gio_.g_main_loop_unref(wait.loop);
  }

  GioAnswer Answer(GError* error) const {
    GioAnswer answer;
    if (error == nullptr) return answer;
    GioError said;
    if (error->domain == gio_.g_io_error_quark()) said.code = error->code;
    said.message = error->message != nullptr ? error->message : "";
    answer.error = said;
    gio_.g_error_free(error);
    return answer;
  }

  const Gio& gio_;
};

// Whether GVfs's SMB backend takes smb:// addresses in this session.
bool TakesSmb(const Gio& gio) {
  const gchar* const* schemes = gio.g_vfs_get_supported_uri_schemes(gio.g_vfs_get_default());
  for (; schemes != nullptr && *schemes != nullptr; ++schemes)
    if (std::string_view(*schemes) == "smb") return true;
  return false;
}

}  // namespace

GioMounterStart StartGioMounter() {
  static Gio gio;
  static bool loaded = false;
  GioMounterStart start;
  if (!loaded && !Load(gio, start.message)) {
    start.problem = MountProblem::kNoSmbBackend;
    return start;
  }
  loaded = true;
  GError* error = nullptr;
  GDBusConnection* bus = gio.g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    if (error != nullptr) gio.g_error_free(error);
    start.problem = MountProblem::kNoSessionBus;
    return start;
  }
  gio.g_object_unref(bus);
  if (!TakesSmb(gio)) {
    start.problem = MountProblem::kNoSmbBackend;
    return start;
  }
  start.mounter = std::make_unique<GioMounter>(gio);
  return start;
}

}  // namespace quenby
