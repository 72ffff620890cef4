#include "shares/volume_mounter.h"

namespace quenby {
namespace {

VolumeResult Begin(const std::string& address, const std::string& volume) {
  VolumeResult result;
  result.volume = volume;
  result.uri = SmbShareUri(address, volume);
  return result;
}

void Refused(VolumeResult& result, const GioAnswer& answer, bool named_user) {
  result.problem = ClassifyMountError(*answer.error, answer.login_asked_again, named_user);
  result.gio = answer.error->message;
}

}  // namespace

VolumeResult MountVolume(VolumeMounter& mounter, const std::string& address,
                         const std::string& volume, const MountLogin& login) {
  VolumeResult result = Begin(address, volume);
  const GioAnswer answer = mounter.Mount(result.uri, login);
  if (answer.error && answer.error->code == gio_error::kAlreadyMounted) {
    result.was_mounted = true;
  } else if (answer.error) {
    Refused(result, answer, login.user.has_value());
    return result;
  }
  result.path = mounter.LocalPath(result.uri);
  if (!result.path) result.problem = MountProblem::kNoLocalPath;
  return result;
}

VolumeResult LookUpVolume(VolumeMounter& mounter, const std::string& address,
                          const std::string& volume) {
  VolumeResult result = Begin(address, volume);
  const GioAnswer found = mounter.Find(result.uri);
  if (found.error) {
    if (found.error->code != gio_error::kNotMounted) Refused(result, found, false);
    return result;
  }
  result.was_mounted = true;
  result.path = mounter.LocalPath(result.uri);
  return result;
}

VolumeResult UnmountVolume(VolumeMounter& mounter, const std::string& address,
                           const std::string& volume, bool force) {
  VolumeResult result = LookUpVolume(mounter, address, volume);
  if (!result.was_mounted) return result;
  const GioAnswer answer = mounter.Unmount(result.uri, force);
  // Gone between the look-up and the unmount: ended all the same.
  if (answer.error && answer.error->code != gio_error::kNotMounted) Refused(result, answer, false);
  return result;
}

}  // namespace quenby
