#include "shares/smb_client_library_posix.h"

#include "shares/optional_library_posix.h"

namespace quenby {
namespace {

// Debian 13 renamed the package; the library's name stayed.
constexpr OptionalLibraryName kSmbClientLibrary{
    "libsmbclient.so.0", "through which the installs write their files",
    "the Debian package libsmbclient (libsmbclient0 from Debian 13 on)", "libsmbclient"};

struct Loaded {
  SmbClient calls;
  std::string missing;
};

Loaded LoadOnce() {
  Loaded loaded;
  OptionalLibrary library(kSmbClientLibrary);
  if (library.Open()) {
#define QUENBY_SMB_FIND(name) library.Find(#name, loaded.calls.name);
    QUENBY_SMB_CALLS(QUENBY_SMB_FIND)
#undef QUENBY_SMB_FIND
  }
  loaded.missing = library.Missing();
  return loaded;
}

}  // namespace

const SmbClient* LoadSmbClient(std::string* missing) {
  static const Loaded loaded = LoadOnce();
  if (missing != nullptr) *missing = loaded.missing;
  return loaded.missing.empty() ? &loaded.calls : nullptr;
}

}  // namespace quenby
