#include "shares/volume_mounts.h"

#include <algorithm>

#include "shares/smb_url.h"

namespace quenby {
namespace {

// A name that stands for exactly one share and no other path.
bool CanBeShare(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
  });
}

bool Holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// GVfs's SMB backend says why a mount failed in the system's own words after this.
constexpr std::string_view kSmbFailure = "Failed to mount Windows share: ";

// Causes GVfs words as the system's error texts (in English; another language falls to
// kOther, with GVfs's own words).
struct WordedCause {
  std::string_view words;
  MountProblem problem;
};
constexpr WordedCause kWordedCauses[] = {
    // An SMB 1 server ends the negotiation of a client that starts at SMB 2.
    {"Software caused connection abort", MountProblem::kSmb1Only},
    {"No such file or directory", MountProblem::kNoSuchShare},
    {"No route to host", MountProblem::kNoAnswer},
    {"Connection refused", MountProblem::kNoAnswer},
    {"Connection timed out", MountProblem::kNoAnswer},
    {"Host is down", MountProblem::kNoAnswer},
    {"Network is unreachable", MountProblem::kNoAnswer},
    {"Permission denied", MountProblem::kLoginRefused},
};

}  // namespace

ChosenVolumes ChooseVolumes(std::span<const std::string> listed,
                            std::span<const std::string> named) {
  ChosenVolumes chosen;
  for (const std::string& volume : named.empty() ? listed : named) {
    if (!CanBeShare(volume)) {
      chosen.error = named.empty() ? "the device lists a volume that cannot be a share name"
                                   : "'" + volume + "' cannot be a share name";
      return {{}, chosen.error};
    }
    if (!named.empty() && std::find(listed.begin(), listed.end(), volume) == listed.end()) {
      std::string names;
      for (const std::string& name : listed) names += (names.empty() ? "" : ", ") + name;
      return {{},
              "the device lists no volume '" + volume + "' (it lists " +
                  (names.empty() ? std::string("none") : names) + ")"};
    }
    if (std::find(chosen.volumes.begin(), chosen.volumes.end(), volume) == chosen.volumes.end())
      chosen.volumes.push_back(volume);
  }
  if (chosen.volumes.empty()) chosen.error = "the device lists no volume";
  return chosen;
}

std::string SmbShareUri(std::string_view address, std::string_view volume) {
  return "smb://" + std::string(address) + "/" + UrlEscaped(volume) + "/";
}

std::optional<std::string> ShareOfUri(std::string_view uri, std::string_view address) {
  const std::string prefix = "smb://" + std::string(address) + "/";
  if (!uri.starts_with(prefix)) return std::nullopt;
  std::string_view rest = uri.substr(prefix.size());
  if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos)
    rest = rest.substr(0, slash);
  std::string share;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    if (rest[i] == '%' && i + 2 < rest.size() && digit(rest[i + 1]) >= 0 &&
        digit(rest[i + 2]) >= 0) {
      share += static_cast<char>(digit(rest[i + 1]) * 16 + digit(rest[i + 2]));
      i += 2;
    } else {
      share += rest[i];
    }
  }
  if (!CanBeShare(share)) return std::nullopt;
  return share;
}

MountProblem ClassifyMountError(const GioError& error, bool login_asked_again, bool named_user) {
  using namespace gio_error;
  // GVfs asks again only after the device refused what it was given.
  if (login_asked_again)
    return named_user ? MountProblem::kLoginRefused : MountProblem::kGuestRefused;
  if (error.code == kNotMounted) return MountProblem::kNotMounted;
  if (error.code == kBusy) return MountProblem::kBusy;
  if (error.code == kTimedOut || error.code == kHostNotFound || error.code == kHostUnreachable ||
      error.code == kNetworkUnreachable || error.code == kConnectionRefused)
    return MountProblem::kNoAnswer;
  if (error.code == kPermissionDenied)
    return named_user ? MountProblem::kLoginRefused : MountProblem::kGuestRefused;
  // What GIO answers when no VFS takes smb:// addresses: GVfs or its SMB backend is missing.
  if (error.code == kNotSupported) return MountProblem::kNoSmbBackend;
  if (error.code == kFailed && error.message.starts_with(kSmbFailure))
    for (const WordedCause& cause : kWordedCauses)
      if (Holds(std::string_view(error.message).substr(kSmbFailure.size()), cause.words))
        return cause.problem == MountProblem::kLoginRefused && !named_user
                   ? MountProblem::kGuestRefused
                   : cause.problem;
  return MountProblem::kOther;
}

int MountProblemStatus(MountProblem problem) {
  switch (problem) {
    case MountProblem::kNoSessionBus:
    case MountProblem::kNoSmbBackend:
    case MountProblem::kNoLocalPath:
    case MountProblem::kSmb1Only:
      return kPcSetupStatus;
    default:
      return 1;
  }
}

std::string MountProblemText(MountProblem problem, std::string_view address,
                             std::string_view volume, const std::optional<std::string>& user,
                             std::string_view gio) {
  const std::string share = std::string(volume) + " on " + std::string(address);
  switch (problem) {
    case MountProblem::kNoSessionBus:
      return "no D-Bus session, through which GVfs mounts shares: run it in a desktop session, "
             "or under dbus-run-session";
    case MountProblem::kNoSmbBackend:
      return "GVfs cannot mount SMB shares here: install the Debian packages gvfs-backends and "
             "gvfs-fuse (and run it in a D-Bus session)";
    case MountProblem::kNoLocalPath:
      return share +
             " is mounted, but GVfs gives it no local path: install the Debian package "
             "gvfs-fuse (FUSE must be usable), then unmount and mount again";
    case MountProblem::kSmb1Only:
      return std::string(address) +
             " speaks only SMB 1, which this PC's SMB client refuses: to allow it, add the "
             "line \"" +
             kSmb1Line + "\" to the [global] section of " + kSmbConfFile +
             " (SMB 1 is old and weak; allow it only on a LAN you trust)";
    case MountProblem::kLoginRefused:
      return std::string(address) + " refused the SMB login of " + user.value_or("the user") +
             " on " + std::string(volume) + " (wrong password or no such user)";
    case MountProblem::kGuestRefused:
      return std::string(address) + " takes no guest on " + std::string(volume) +
             ": name a user with --smb-user";
    case MountProblem::kNoAnswer:
      return std::string(address) + "'s SMB server does not answer (" + std::string(gio) + ")";
    case MountProblem::kNoSuchShare:
      return std::string(address) + " serves no share " + std::string(volume);
    case MountProblem::kNotMounted:
      return share + " is not mounted";
    case MountProblem::kBusy:
      return share + " is in use: close the files open on it (--force ends it anyway)";
    case MountProblem::kOther:
      break;
  }
  return share + ": " + std::string(gio);
}

}  // namespace quenby
