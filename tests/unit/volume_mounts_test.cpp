// The volume commands' decisions: which volumes, the address GVfs mounts, what each GIO error
// means for the user, and mount, unmount and look-up on a fake GVfs.
#include "shares/volume_mounts.h"

#include <gtest/gtest.h>

#include <map>

#include "shares/volume_mounter.h"

namespace quenby {
namespace {

using namespace gio_error;

TEST(ChooseVolumes, NamedInOrderOnceAllWhenNoneAndStrangeNamesRefused) {
  const std::vector<std::string> listed{"HDD_1", "HDD_2", "USB Disk"};
  struct Case {
    std::vector<std::string> listed;
    std::vector<std::string> named;
    std::vector<std::string> chosen;
    std::string error_holds;
  };
  const Case cases[] = {
      {listed, {}, listed, ""},
      {listed, {"HDD_2", "HDD_1", "HDD_2"}, {"HDD_2", "HDD_1"}, ""},
      {listed, {"hdd_1"}, {}, "lists no volume 'hdd_1' (it lists HDD_1, HDD_2, USB Disk)"},
      {listed, {"../etc"}, {}, "cannot be a share name"},
      {{"HDD_1", "a/b"}, {}, {}, "cannot be a share name"},
      {{"HDD_1", ".."}, {"HDD_1"}, {"HDD_1"}, ""},
      {{"HDD_1\x01"}, {}, {}, "cannot be a share name"},
      {{}, {}, {}, "lists no volume"},
      {{}, {"HDD_1"}, {}, "(it lists none)"},
  };
  for (const Case& c : cases) {
    const ChosenVolumes chosen = ChooseVolumes(c.listed, c.named);
    EXPECT_EQ(chosen.volumes, c.chosen);
    if (c.error_holds.empty())
      EXPECT_EQ(chosen.error, "");
    else
      EXPECT_NE(chosen.error.find(c.error_holds), std::string::npos) << chosen.error;
  }
}

TEST(SmbShareUri, EscapesEveryByteButTheUnreservedAndReadsBack) {
  EXPECT_EQ(SmbShareUri("10.77.1.10", "HDD_1"), "smb://10.77.1.10/HDD_1/");
  EXPECT_EQ(SmbShareUri("10.77.1.10", "USB Disk#1%"), "smb://10.77.1.10/USB%20Disk%231%25/");
  EXPECT_EQ(ShareOfUri("smb://10.77.1.10/usb%20disk%231%25/", "10.77.1.10"), "usb disk#1%");
  EXPECT_EQ(ShareOfUri("smb://10.77.1.10/hdd_1/", "10.77.1.10"), "hdd_1");
  EXPECT_EQ(ShareOfUri("smb://10.77.1.10/hdd_1/music/", "10.77.1.10"), "hdd_1");
  // Another server, one whose address begins the same, and names that are no share.
  EXPECT_EQ(ShareOfUri("smb://10.77.1.11/hdd_1/", "10.77.1.10"), std::nullopt);
  EXPECT_EQ(ShareOfUri("smb://10.77.1.100/hdd_1/", "10.77.1.10"), std::nullopt);
  EXPECT_EQ(ShareOfUri("sftp://10.77.1.10/hdd_1/", "10.77.1.10"), std::nullopt);
  EXPECT_EQ(ShareOfUri("smb://10.77.1.10/%2e%2e/", "10.77.1.10"), std::nullopt);
  EXPECT_EQ(ShareOfUri("smb://10.77.1.10/a%2fb/", "10.77.1.10"), std::nullopt);
  EXPECT_EQ(ShareOfUri("smb://10.77.1.10//", "10.77.1.10"), std::nullopt);
  EXPECT_EQ(ShareOfUri("smb://10.77.1.10/a%2", "10.77.1.10"), "a%2");
}

// GVfs's answers as seen from a PC namespace, to what the user is told and the exit status.
TEST(ClassifyMountError, GvfsAnswersToWhatTheUserCanActOn) {
  struct Case {
    GioError error;
    bool asked_again;
    bool named_user;
    MountProblem problem;
    int status;
  };
  const std::string failed = "Failed to mount Windows share: ";
  const Case cases[] = {
      {{kFailed, failed + "Software caused connection abort"},
       false,
       false,
       MountProblem::kSmb1Only,
       kPcSetupStatus},
      {{kFailed, failed + "No such file or directory"},
       false,
       false,
       MountProblem::kNoSuchShare,
       1},
      {{kFailed, failed + "No route to host"}, false, false, MountProblem::kNoAnswer, 1},
      {{kFailed, failed + "Connection timed out"}, false, true, MountProblem::kNoAnswer, 1},
      {{kFailed, failed + "Permission denied"}, false, true, MountProblem::kLoginRefused, 1},
      {{kFailed, failed + "Permission denied"}, false, false, MountProblem::kGuestRefused, 1},
      {{kFailedHandled, "Password dialog cancelled"}, true, true, MountProblem::kLoginRefused, 1},
      {{kFailedHandled, "Password dialog cancelled"}, true, false, MountProblem::kGuestRefused, 1},
      {{kNotSupported, "volume doesn\u2019t implement mount"},
       false,
       false,
       MountProblem::kNoSmbBackend,
       kPcSetupStatus},
      {{kNotMounted, "The specified location is not mounted"},
       false,
       false,
       MountProblem::kNotMounted,
       1},
      {{kBusy, "Device or resource busy"}, false, false, MountProblem::kBusy, 1},
      {{kTimedOut, "Timeout was reached"}, false, false, MountProblem::kNoAnswer, 1},
      {{kHostUnreachable, "x"}, false, false, MountProblem::kNoAnswer, 1},
      // Another language's words, another domain: GVfs's own text.
      {{kFailed, failed + "Keine Route zum Zielrechner"}, false, false, MountProblem::kOther, 1},
      {{GioError::kNotGioError, "Software caused connection abort"},
       false,
       false,
       MountProblem::kOther,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.message);
    const MountProblem problem = ClassifyMountError(c.error, c.asked_again, c.named_user);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(MountProblemStatus(problem), c.status);
  }
}

TEST(MountProblemText, NamesTheLineTheFileThePackagesAndTheUser) {
  const auto text = [](MountProblem problem, std::optional<std::string> user = {}) {
    return MountProblemText(problem, "10.77.1.10", "HDD_1", user, "No route to host");
  };
  EXPECT_NE(text(MountProblem::kSmb1Only)
                .find("\"client min protocol = NT1\" to the [global] "
                      "section of ~/.smb/smb.conf"),
            std::string::npos);
  EXPECT_NE(text(MountProblem::kNoSessionBus).find("dbus-run-session"), std::string::npos);
  EXPECT_NE(text(MountProblem::kNoSmbBackend).find("gvfs-backends and gvfs-fuse"),
            std::string::npos);
  EXPECT_NE(text(MountProblem::kLoginRefused, "alice").find("login of alice on HDD_1"),
            std::string::npos);
  EXPECT_NE(text(MountProblem::kGuestRefused).find("--smb-user"), std::string::npos);
  EXPECT_EQ(text(MountProblem::kNoAnswer),
            "10.77.1.10's SMB server does not answer (No route to host)");
  EXPECT_EQ(text(MountProblem::kOther), "HDD_1 on 10.77.1.10: No route to host");
}

// GVfs as a table of mounts, answering as it does.
class FakeMounter final : public VolumeMounter {
 public:
  std::map<std::string, std::string> mounted;  // uri -> path
  std::optional<GioError> refuse;              // the next mount's answer
  bool asked_again = false;
  bool fuse = true;
  std::vector<std::string> calls;

  GioAnswer Mount(const std::string& uri, const MountLogin& login) override {
    calls.push_back("mount " + uri + " " + login.user.value_or("guest"));
    if (mounted.contains(uri)) return {GioError{kAlreadyMounted, "already mounted"}};
    if (refuse) return {refuse, asked_again};
    mounted[uri] = "/run/user/0/gvfs/" + uri.substr(6);
    return {};
  }
  GioAnswer Unmount(const std::string& uri, bool force) override {
    calls.push_back(std::string(force ? "force " : "") + "unmount " + uri);
    if (mounted.erase(uri) == 0) return {GioError{kNotMounted, "not mounted"}};
    return {};
  }
  GioAnswer Find(const std::string& uri) override {
    if (!mounted.contains(uri)) return {GioError{kNotMounted, "not mounted"}};
    return {};
  }
  std::vector<std::string> MountedUris() override {
    std::vector<std::string> uris;
    for (const auto& [uri, path] : mounted) uris.push_back(uri);
    return uris;
  }
  std::optional<std::string> LocalPath(const std::string& uri) override {
    if (!fuse || !mounted.contains(uri)) return std::nullopt;
    return mounted[uri];
  }
};

TEST(VolumeMounting, MountTwiceGivesTheSamePathAndUnmountTwiceEndsQuietly) {
  FakeMounter gvfs;
  const MountLogin guest;
  const VolumeResult first = MountVolume(gvfs, "10.77.1.10", "HDD_1", guest);
  ASSERT_FALSE(first.problem);
  EXPECT_FALSE(first.was_mounted);
  EXPECT_EQ(first.uri, "smb://10.77.1.10/HDD_1/");
  const VolumeResult again = MountVolume(gvfs, "10.77.1.10", "HDD_1", guest);
  EXPECT_FALSE(again.problem);
  EXPECT_TRUE(again.was_mounted);
  EXPECT_EQ(again.path, first.path);
  EXPECT_TRUE(LookUpVolume(gvfs, "10.77.1.10", "HDD_1").was_mounted);

  const VolumeResult ended = UnmountVolume(gvfs, "10.77.1.10", "HDD_1", false);
  EXPECT_FALSE(ended.problem);
  EXPECT_TRUE(ended.was_mounted);
  EXPECT_EQ(ended.path, first.path);
  const VolumeResult twice = UnmountVolume(gvfs, "10.77.1.10", "HDD_1", true);
  EXPECT_FALSE(twice.problem);
  EXPECT_FALSE(twice.was_mounted);
  EXPECT_EQ(gvfs.calls.back(), "unmount smb://10.77.1.10/HDD_1/") << "not called again";
  const VolumeResult looked = LookUpVolume(gvfs, "10.77.1.10", "HDD_1");
  EXPECT_FALSE(looked.was_mounted);
  EXPECT_FALSE(looked.problem);
}

TEST(VolumeMounting, ARefusedLoginAndAMountWithoutAPathAreProblems) {
  FakeMounter gvfs;
  gvfs.refuse = GioError{kFailedHandled, "Password dialog cancelled"};
  gvfs.asked_again = true;
  const VolumeResult refused = MountVolume(gvfs, "10.77.1.11", "HDD_1", {"admin", "wrong"});
  EXPECT_EQ(refused.problem, MountProblem::kLoginRefused);
  EXPECT_FALSE(refused.path);
  EXPECT_EQ(gvfs.calls.back(), "mount smb://10.77.1.11/HDD_1/ admin");

  FakeMounter no_fuse;
  no_fuse.fuse = false;
  const VolumeResult pathless = MountVolume(no_fuse, "10.77.1.10", "HDD_1", {});
  EXPECT_EQ(pathless.problem, MountProblem::kNoLocalPath);
  EXPECT_EQ(MountProblemStatus(*pathless.problem), kPcSetupStatus);
}

}  // namespace
}  // namespace quenby
