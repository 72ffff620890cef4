// quenbyctl mount, unmount and mounts end to end: a D-Bus session and GVfs in the PC's
// namespace, emulated devices whose shares a real smbd serves. The files at the printed path are
// the device's, a mount twice is the same path, an unmount ends the mount with a shell inside,
// an SMB1 device is refused until the user's smb.conf allows it, a wrong password and a guest
// are refused, a device whose link goes down gives an I/O error and still unmounts at once; as
// root and as an ordinary user.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;

// A session bus of its own in the PC's namespace, for root or for `user`, with a private 0700
// XDG_RUNTIME_DIR and a HOME of its own; GVfs starts on it when first asked, with that
// environment. Ends the bus, and with it GVfs, and removes the FUSE mount point it left.
class GvfsSession {
 public:
  GvfsSession(const lanbed::LanBed& bed, const std::string& user) : user_(user) {
    folder_ = bed.folder() + "/session-" + (user.empty() ? "root" : user);
    runtime_ = folder_ + "/runtime";
    home_ = folder_ + "/home";
    fs::create_directories(runtime_);
    fs::create_directories(home_);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    if (!user.empty()) {
      const passwd* entry = getpwnam(user.c_str());
      if (entry == nullptr) throw std::runtime_error("no user " + user);
      for (const std::string& path : {folder_, runtime_, home_})
        if (chown(path.c_str(), entry->pw_uid, entry->pw_gid) != 0)
          throw std::runtime_error("cannot give " + path + " to " + user);
    }
    bus_ = "unix:path=" + runtime_ + "/bus";
    // GVfs, started by the bus, takes its environment: its FUSE bridge goes below
    // XDG_RUNTIME_DIR, its SMB client reads HOME's .smb/smb.conf.
    bus_pid_ = lanbed::Start(
        bed.PcCommand(As({"env", "HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_, "dbus-daemon",
                          "--session", "--nofork", "--nopidfile", "--address=" + bus_})),
        folder_ + "/dbus.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(runtime_ + "/bus") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!fs::exists(runtime_ + "/bus")) throw std::runtime_error("the session bus did not start");
  }
  // GVfs and its FUSE bridge end with the bus, and the bridge's mount with their namespace.
  ~GvfsSession() { lanbed::Stop(bus_pid_, std::chrono::seconds(2)); }

  // quenbyctl on the PC in this session (with `session` false: with no session bus at all).
  lanbed::CommandResult Ctl(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment = {},
                            bool session = true) const {
    std::vector<std::string> argv{Program("quenbyctl")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Run(argv, environment, session);
  }

  // Any command, as the session's user, in its environment.
  lanbed::CommandResult Run(const std::vector<std::string>& command,
                            const std::vector<std::string>& environment = {},
                            bool session = true) const {
    std::vector<std::string> argv{
        "env", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "XDG_RUNTIME_DIR", "HOME=" + home_};
    if (session)
      argv.insert(argv.end(), {"XDG_RUNTIME_DIR=" + runtime_, "DBUS_SESSION_BUS_ADDRESS=" + bus_});
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), command.begin(), command.end());
    return lanbed::Run(Inside(As(argv)), std::chrono::seconds(120));
  }

  // A background command as the session's user; stop it with lanbed::Stop.
  pid_t Start(const std::vector<std::string>& command, const std::string& log) const {
    std::vector<std::string> argv{"env", "HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_};
    argv.insert(argv.end(), command.begin(), command.end());
    return lanbed::Start(Inside(As(argv)), folder_ + "/" + log);
  }

  const std::string& home() const { return home_; }
  const std::string& runtime() const { return runtime_; }

 private:
  // In the bus's namespaces: the PC's network, and the mount namespace of its start, where the
  // FUSE bridge's mount is seen (a namespaced run has a mount namespace of its own, as a
  // desktop session has not).
  std::vector<std::string> Inside(const std::vector<std::string>& argv) const {
    std::vector<std::string> inside{"nsenter", "-t", std::to_string(bus_pid_), "-m", "-n", "-u"};
    inside.insert(inside.end(), argv.begin(), argv.end());
    return inside;
  }

  std::vector<std::string> As(std::vector<std::string> argv) const {
    if (user_.empty()) return argv;
    std::vector<std::string> as{"setpriv", "--reuid=" + user_, "--regid=" + user_, "--clear-groups",
                                "env",     "HOME=" + home_};
    as.insert(as.end(), argv.begin(), argv.end());
    return as;
  }

  std::string user_;
  std::string folder_;
  std::string runtime_;
  std::string home_;
  std::string bus_;
  pid_t bus_pid_ = 0;
};

// Every file below `folder` with its bytes' digest, as the session's user reads them.
std::string TreeOf(const GvfsSession& session, const std::string& folder) {
  const auto result = session.Run(
      {"sh", "-c", "cd \"$0\" && find . -type f -exec sha256sum {} + | sort -k 2", folder});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out;
}

std::string Said(const lanbed::CommandResult& result) {
  return result.out + result.err;
}

json Parsed(const lanbed::CommandResult& result) {
  return json::parse(result.out, nullptr, false);
}

class VolumeMounts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bed_ = new lanbed::LanBed(Bed(
        "mounts", 1, {PcInterface(0)},
        {Device(0, 10, "GUEST", {{"volumes", "HDD_1:HDD_2"}, {"smb", json::object()}}),
         Device(0, 11, "LOGIN",
                {{"volumes", "HDD_1"}, {"smb", {{"user", "admin"}, {"password", "s3cret word"}}}}),
         Device(0, 12, "SMB1", {{"volumes", "HDD_1"}, {"smb", {{"max_protocol", "NT1"}}}}),
         Device(0, 13, "GOES", {{"volumes", "HDD_1"}, {"smb", json::object()}})}));
    WriteFileOnShare(bed_->DeviceShares(0) + "/HDD_1", "music/one.txt", "the first file\n");
    WriteFileOnShare(bed_->DeviceShares(0) + "/HDD_1", "two.bin", std::string(70000, '\x7f'));
    WriteFileOnShare(bed_->DeviceShares(0) + "/HDD_2", "on the second", "second\n");
  }
  static void TearDownTestSuite() { delete bed_; }
  static lanbed::LanBed* bed_;
};
lanbed::LanBed* VolumeMounts::bed_ = nullptr;

// Mount, look, mount again, unmount with a shell inside, unmount what is left: as root and as
// the ordinary user daemon.
TEST_F(VolumeMounts, TheFilesAtThePrintedPathAreTheDevicesAndEveryMountEnds) {
  for (const std::string user : {"", "daemon"}) {
    SCOPED_TRACE(user.empty() ? "root" : user);
    GvfsSession session(*bed_, user);
    const std::string gvfs = session.runtime() + "/gvfs/";

    auto result = session.Ctl({"mounts", "--device", "10.77.1.10", "--json"});
    ASSERT_EQ(result.exit_code, 0) << Said(result);
    const json before = Parsed(result);
    for (const json& volume : before["volumes"]) EXPECT_FALSE(volume["mounted"]);

    result = session.Ctl({"mount", "--device", "10.77.1.10", "--json"});
    ASSERT_EQ(result.exit_code, 0) << Said(result);
    const json mounted = Parsed(result);
    ASSERT_EQ(mounted["volumes"].size(), 2u) << result.out;
    for (const json& volume : mounted["volumes"]) {
      const std::string name = volume["volume"];
      EXPECT_EQ(volume["uri"], "smb://10.77.1.10/" + name + "/");
      EXPECT_FALSE(volume["already_mounted"]);
      const std::string path = volume["path"];
      EXPECT_EQ(path.rfind(gvfs + "smb-share:server=10.77.1.10,share=", 0), 0u) << path;
      EXPECT_EQ(TreeOf(session, path), TreeOf(session, bed_->DeviceShares(0) + "/" + name));
    }
    EXPECT_NE(TreeOf(session, mounted["volumes"][0]["path"]), "");

    // Mounted again: the same path, in text the path alone.
    const std::string hdd1 = mounted["volumes"][0]["path"];
    result = session.Ctl({"mount", "--device", "10.77.1.10", "HDD_1"});
    EXPECT_EQ(result.exit_code, 0) << Said(result);
    EXPECT_EQ(result.out, hdd1 + "\n");

    result = session.Ctl({"mounts", "--device", "GUEST"});
    EXPECT_EQ(result.exit_code, 0) << Said(result);
    EXPECT_EQ(result.out, "HDD_1  " + hdd1 + "\nHDD_2  " +
                              mounted["volumes"][1]["path"].get<std::string>() + "\n");

    // A shell standing inside does not keep the mount.
    const pid_t shell = session.Start({"sh", "-c", "cd \"$0\" && exec sleep 60", hdd1}, "shell");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double seconds = 0;
    seconds = SecondsOf([&] {
      result = session.Ctl({"unmount", "--device", "10.77.1.10", "HDD_1"});
    });
    EXPECT_EQ(result.exit_code, 0) << Said(result);
    EXPECT_EQ(result.out, "HDD_1 unmounted\n");
    EXPECT_LT(seconds, 30);
    lanbed::Stop(shell);

    // What is left is ended; then nothing is.
    result = session.Ctl({"unmount", "--device", "10.77.1.10", "--json"});
    EXPECT_EQ(result.exit_code, 0) << Said(result);
    ASSERT_EQ(Parsed(result)["volumes"].size(), 1u) << result.out;
    EXPECT_EQ(Parsed(result)["volumes"][0]["volume"], "hdd_2");
    result = session.Ctl({"unmount", "--device", "10.77.1.10"});
    EXPECT_EQ(result.exit_code, 0) << Said(result);
    EXPECT_EQ(result.out, "no volume of 10.77.1.10 is mounted\n");
    result = session.Ctl({"mounts", "--device", "10.77.1.10", "--json"});
    const json after = Parsed(result);
    ASSERT_EQ(after["volumes"].size(), 2u) << result.out;
    for (const json& volume : after["volumes"]) EXPECT_FALSE(volume["mounted"]);
  }
}

// Refusals a user can act on, each with its status: a wrong password and a guest on a device
// with a login, an SMB1 device until smb.conf allows it, no session bus, a volume not listed.
TEST_F(VolumeMounts, RefusalsSayWhatToDo) {
  GvfsSession session(*bed_, "");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"a wrong password",
       {"mount", "--device", "10.77.1.11", "--smb-user", "admin"},
       {"QUENBY_SMB_PASSWORD=wrong"},
       1,
       "quenbyctl: 10.77.1.11 refused the SMB login of admin on HDD_1"},
      {"a guest",
       {"mount", "--device", "LOGIN"},
       {},
       1,
       "quenbyctl: 10.77.1.11 takes no guest on HDD_1: name a user with --smb-user"},
      {"SMB1 only",
       {"mount", "--device", "10.77.1.12"},
       {},
       5,
       "quenbyctl: 10.77.1.12 speaks only SMB 1, which this PC's SMB client refuses: to allow "
       "it, add the line \"client min protocol = NT1\" to the [global] section of "
       "~/.smb/smb.conf"},
      {"a volume the device does not list",
       {"mount", "--device", "10.77.1.10", "HDD_9"},
       {},
       2,
       "quenbyctl: the device lists no volume 'HDD_9' (it lists HDD_1, HDD_2)"},
      {"a device that does not answer", {"mount", "--device", "10.77.1.99"}, {}, 3, "quenbyctl: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = session.Ctl(c.arguments, c.environment);
    EXPECT_EQ(result.exit_code, c.status) << Said(result);
    EXPECT_EQ(result.err.rfind(c.says, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  auto result = session.Ctl({"mount", "--device", "10.77.1.10"}, {}, false);
  EXPECT_EQ(result.exit_code, 5) << Said(result);
  EXPECT_NE(result.err.find("no D-Bus session"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("dbus-run-session"), std::string::npos) << result.err;

  // The right password; the SMB1 device once the user's smb.conf allows it (nothing written
  // there by quenbyctl).
  EXPECT_FALSE(fs::exists(session.home() + "/.smb"));
  result = session.Ctl({"mount", "--device", "10.77.1.11", "--smb-user", "admin", "--json"},
                       {"QUENBY_SMB_PASSWORD=s3cret word"});
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  fs::create_directories(session.home() + "/.smb");
  lanbed::WriteFile(session.home() + "/.smb/smb.conf", "[global]\nclient min protocol = NT1\n");
  result = session.Ctl({"mount", "--device", "10.77.1.12"});
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  EXPECT_EQ(TreeOf(session, result.out.substr(0, result.out.size() - 1)),
            TreeOf(session, bed_->DeviceShares(2) + "/HDD_1"));
  for (const char* device : {"10.77.1.11", "10.77.1.12"})
    EXPECT_EQ(session.Ctl({"unmount", "--device", device}).exit_code, 0);
}

// A device whose link goes down while mounted: reading gives an I/O error within a bound
// rather than a hang, and the unmount ends at once, with no answer from the device.
TEST_F(VolumeMounts, ADeviceGoneWhileMountedGivesAnErrorAndUnmountsAtOnce) {
  GvfsSession session(*bed_, "");
  auto result = session.Ctl({"mount", "--device", "10.77.1.13"});
  ASSERT_EQ(result.exit_code, 0) << Said(result);
  const std::string path = result.out.substr(0, result.out.size() - 1);
  lanbed::RunOrThrow({"ip", "-n", bed_->device_namespace(3), "link", "set", "eth0", "down"});
  const auto listed = session.Run({"timeout", "100", "ls", path});
  EXPECT_NE(listed.exit_code, 0) << listed.out;
  EXPECT_NE(listed.exit_code, 124) << "ls hung";
  double seconds = SecondsOf([&] { result = session.Ctl({"unmount", "--device", "10.77.1.13"}); });
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  EXPECT_EQ(result.out, "hdd_1 unmounted\n");
  EXPECT_LT(seconds, 30);
  lanbed::RunOrThrow({"ip", "-n", bed_->device_namespace(3), "link", "set", "eth0", "up"});
}

}  // namespace
}  // namespace quenby::test
