// The calls that mount, unmount and look up a share through GVfs, behind a seam: the real one
// loads GIO only when a volume command runs, so that no other command pays for it; tests use a
// fake.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shares/volume_mounts.h"

namespace quenby {

struct GioAnswer {
  std::optional<GioError> error;   // none: done
  bool login_asked_again = false;  // GVfs asked for the password after the first was refused
};

class VolumeMounter {
 public:
  virtual ~VolumeMounter() = default;
  // Mounts the share at `uri` (SmbShareUri) with `login`; the password is handed over for this
  // mount only and never saved.
  virtual GioAnswer Mount(const std::string& uri, const MountLogin& login) = 0;
  // Ends the mount of `uri`; `force` even while files on it are open.
  virtual GioAnswer Unmount(const std::string& uri, bool force) = 0;
  // Done when `uri` is mounted, kNotMounted when it is not.
  virtual GioAnswer Find(const std::string& uri) = 0;
  // The URIs of every share GVfs has mounted ("smb://10.77.1.10/hdd_1/"), of any server.
  virtual std::vector<std::string> MountedUris() = 0;
  // The local path of a mounted `uri`, through GVfs's FUSE bridge; none without one.
  virtual std::optional<std::string> LocalPath(const std::string& uri) = 0;
};

// GVfs through GIO, loaded now; none, with `problem` and a line for the user, when GIO cannot
// be loaded or cannot mount SMB shares here (no D-Bus session, no SMB backend).
struct GioMounterStart {
  std::unique_ptr<VolumeMounter> mounter;
  std::optional<MountProblem> problem;
  std::string message;  // when GIO itself could not be loaded: what to install
};
GioMounterStart StartGioMounter();

// What a volume command did with one volume.
struct VolumeResult {
  std::string volume;
  std::string uri;
  std::optional<std::string> path;      // the local path, when mounted
  std::optional<MountProblem> problem;  // none: done
  std::string gio;                      // GIO's own text of the problem
  bool was_mounted = false;             // mount: already mounted; unmount: was mounted
};

// Mounts one volume; one already mounted counts as done, with the same path.
VolumeResult MountVolume(VolumeMounter& mounter, const std::string& address,
                         const std::string& volume, const MountLogin& login);
// Ends one volume's mount; one that was not mounted counts as done (was_mounted false).
VolumeResult UnmountVolume(VolumeMounter& mounter, const std::string& address,
                           const std::string& volume, bool force);
// Whether one volume is mounted, and where.
VolumeResult LookUpVolume(VolumeMounter& mounter, const std::string& address,
                          const std::string& volume);

}  // namespace quenby
