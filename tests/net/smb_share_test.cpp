// Devices that serve real SMB shares with Debian's smbd, reached from the PC with Debian's
// smbclient: what is written lands in the device's shares folder byte for byte, the login,
// read-only and dialect settings hold, the shares survive a move, and nothing of a device's
// SMB outlives the device.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSmb1{"-m", "NT1", "--option=client min protocol=NT1"};

// smbclient on the bed's PC against //ip/share, running `commands`; `login` is "-N" for a
// guest or "user%password".
lanbed::CommandResult Smbclient(const lanbed::LanBed& bed, const std::string& ip,
                                const std::string& share, const std::string& login,
                                const std::string& commands,
                                const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv{"smbclient", "//" + ip + "/" + share};
  if (login == "-N") {
    argv.push_back("-N");
  } else {
    argv.insert(argv.end(), {"-U", login});
  }
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-c", commands});
  return bed.RunInPc(argv, std::chrono::seconds(30));
}

// Every byte value, then a run long enough to take more than one SMB write.
std::string Payload() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>((i * 7919) >> 3));
  return bytes;
}

std::string Said(const lanbed::CommandResult& result) {
  return result.out + result.err;
}

// The processes of a device's namespace: nasemu, smbd and whatever smbd started.
std::vector<pid_t> PidsIn(const std::string& ns) {
  std::istringstream listed(lanbed::Run({"ip", "netns", "pids", ns}).out);
  std::vector<pid_t> pids;
  for (pid_t pid; listed >> pid;) pids.push_back(pid);
  return pids;
}

std::string CommandOf(pid_t pid) {
  std::string name = lanbed::ReadFile("/proc/" + std::to_string(pid) + "/comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// Those of `pids` that still run (a zombie has ended), after waiting up to 5 s for them to go.
std::vector<pid_t> StillRunning(const std::vector<pid_t>& pids) {
  std::vector<pid_t> running;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    running.clear();
    for (const pid_t pid : pids) {
      const std::string status = lanbed::ReadFile("/proc/" + std::to_string(pid) + "/stat");
      const std::size_t close = status.rfind(')');
      if (close != std::string::npos && status.substr(close + 2, 1) != "Z") running.push_back(pid);
    }
    if (running.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return running;
}

class SmbShares : public ::testing::Test {
 protected:
  void SetUp() override {
    payload_ = ::testing::TempDir() + "/" + lanbed::UniqueName("smb-payload");
    lanbed::WriteFile(payload_, Payload());
  }
  void TearDown() override { fs::remove(payload_); }

  std::string Put(const std::string& name) const { return "put " + payload_ + " " + name; }

  std::string payload_;
};

TEST_F(SmbShares, GuestUserReadOnlyAndSmb1DevicesServeAsConfigured) {
  lanbed::LanBed bed(Bed(
      "smbkinds", 1, {PcInterface(0)},
      {Device(0, 10, "GUEST", {{"volumes", "HDD_1:HDD_2"}, {"smb", {{"read_only", {"HDD_2"}}}}}),
       Device(0, 11, "LOGIN",
              {{"volumes", "HDD_a"}, {"smb", {{"user", "admin"}, {"password", "s3cret word"}}}}),
       Device(0, 12, "SMB1", {{"volumes", "HDD_1"}, {"smb", {{"max_protocol", "NT1"}}}})}));
  const std::string back = payload_ + ".back";

  // A guest writes, reads back, and the file is in the device's folder, byte for byte.
  auto result = Smbclient(bed, "10.77.1.10", "HDD_1", "-N",
                          Put("Nas_Prog/BT/package.bin") + "; get Nas_Prog/BT/package.bin " + back);
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  EXPECT_EQ(lanbed::ReadFile(back), Payload());
  EXPECT_EQ(lanbed::ReadFile(bed.DeviceShares(0) + "/HDD_1/Nas_Prog/BT/package.bin"), Payload());
  fs::remove(back);

  // A read-only volume refuses the write and keeps nothing.
  result = Smbclient(bed, "10.77.1.10", "HDD_2", "-N", Put("refused.bin"));
  EXPECT_NE(Said(result).find("NT_STATUS_ACCESS_DENIED"), std::string::npos) << Said(result);
  EXPECT_FALSE(fs::exists(bed.DeviceShares(0) + "/HDD_2/refused.bin"));

  // The configured login works; a wrong password, another user and a guest are refused.
  result = Smbclient(bed, "10.77.1.11", "HDD_a", "admin%s3cret word", Put(".codepages/cp.bin"));
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  EXPECT_EQ(lanbed::ReadFile(bed.DeviceShares(1) + "/HDD_a/.codepages/cp.bin"), Payload());
  for (const std::string login : {"admin%wrong", "guest%s3cret word", "-N"}) {
    result = Smbclient(bed, "10.77.1.11", "HDD_a", login, Put("refused.bin"));
    EXPECT_NE(result.exit_code, 0) << login;
    EXPECT_NE(Said(result).find(login == "-N" ? "NT_STATUS_" : "NT_STATUS_LOGON_FAILURE"),
              std::string::npos)
        << login << ": " << Said(result);
  }
  EXPECT_FALSE(fs::exists(bed.DeviceShares(1) + "/HDD_a/refused.bin"));

  // The SMB1-only device refuses an SMB2 client and serves an NT1 one.
  result = Smbclient(bed, "10.77.1.12", "HDD_1", "-N", Put("smb2.bin"));
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(Said(result).find("protocol negotiation failed"), std::string::npos) << Said(result);
  result = Smbclient(bed, "10.77.1.12", "HDD_1", "-N", Put("smb1.bin"), kSmb1);
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  EXPECT_EQ(lanbed::ReadFile(bed.DeviceShares(2) + "/HDD_1/smb1.bin"), Payload());
  EXPECT_FALSE(fs::exists(bed.DeviceShares(2) + "/HDD_1/smb2.bin"));

  // What smbd logs is kept in the device's folder.
  EXPECT_NE(lanbed::ReadFile(bed.folder() + "/device0.smb/log/log.smbd"), "");
}

uid_t UidOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_uid;
}

TEST_F(SmbShares, LoginsWorkAsAnUnprivilegedAccountInTheFoldersGivenToIt) {
  // getpwnam's answer lasts until its next call.
  const passwd* entry = getpwnam("daemon");
  ASSERT_NE(entry, nullptr);
  const uid_t daemon = entry->pw_uid;
  entry = getpwnam("nobody");
  ASSERT_NE(entry, nullptr);
  const uid_t nobody = entry->pw_uid;
  lanbed::LanBed bed(
      Bed("smbacct", 1, {PcInterface(0)},
          {Device(0, 10, "GUEST", {{"volumes", "HDD_1"}, {"smb", json::object()}}),
           Device(0, 11, "LOGIN",
                  {{"volumes", "HDD_1"},
                   {"smb", {{"user", "admin"}, {"password", "pw"}, {"account", "nobody"}}}})}));
  const std::string guest_share = bed.DeviceShares(0) + "/HDD_1";
  // Every folder of the share is the account's; the shares folder above them is not.
  for (const char* folder : {"", "/Nas_Prog", "/Nas_Prog/BT", "/.systemfile/.codepages"})
    EXPECT_EQ(UidOf(guest_share + folder), daemon) << folder;
  EXPECT_EQ(UidOf(bed.DeviceShares(0)), 0u);
  EXPECT_EQ(UidOf(bed.DeviceShares(1) + "/HDD_1/Nas_Prog/BT"), nobody);

  // What a login writes is the account's, and a folder of root's takes nothing from it.
  fs::create_directory(guest_share + "/roots");
  auto result =
      Smbclient(bed, "10.77.1.10", "HDD_1", "-N", Put("mine.bin") + "; " + Put("roots/x"));
  EXPECT_EQ(UidOf(guest_share + "/mine.bin"), daemon) << Said(result);
  EXPECT_NE(Said(result).find("NT_STATUS_ACCESS_DENIED"), std::string::npos) << Said(result);
  EXPECT_FALSE(fs::exists(guest_share + "/roots/x"));
  result = Smbclient(bed, "10.77.1.11", "HDD_1", "admin%pw", Put("mine.bin"));
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  EXPECT_EQ(UidOf(bed.DeviceShares(1) + "/HDD_1/mine.bin"), nobody);
}

TEST_F(SmbShares, NeverGivesAwayAFolderItDidNotMake) {
  // A volume's folder that is there already, root's, or a link to a folder elsewhere.
  const std::string outside = ::testing::TempDir() + "/" + lanbed::UniqueName("smb-outside");
  fs::create_directories(outside);
  const std::function<void(const std::string&)> prepared[] = {
      [](const std::string& shares) { fs::create_directories(shares + "/HDD_1"); },
      [&](const std::string& shares) {
        fs::create_directories(shares);
        fs::create_directory_symlink(outside, shares + "/HDD_1");
      },
  };
  for (const auto& prepare : prepared) {
    const std::string shares = ::testing::TempDir() + "/" + lanbed::UniqueName("smb-given");
    prepare(shares);
    const json bed =
        Bed("smbgive", 1, {PcInterface(0)},
            {Device(0, 10, "NAS",
                    {{"volumes", "HDD_1"}, {"shares", shares}, {"smb", json::object()}})});
    try {
      lanbed::LanBed refused(bed);
      ADD_FAILURE() << "served " << shares;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(shares + "/HDD_1"), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(UidOf(shares + "/HDD_1"), 0u);
    EXPECT_EQ(UidOf(outside), 0u);
    fs::remove_all(shares);
  }
  fs::remove_all(outside);
}

TEST_F(SmbShares, ServesOnAfterAMoveAndNothingOutlivesTheDevice) {
  lanbed::LanBed bed(
      Bed("smbend", 1, {PcInterface(0)},
          {Device(0, 10, "MOVED", {{"volumes", "HDD_1"}, {"smb", json::object()}}),
           Device(0, 11, "ENDED", {{"volumes", "HDD_1"}, {"smb", json::object()}}),
           Device(0, 12, "BROKEN", {{"volumes", "HDD_1"}, {"smb", json::object()}})}));
  const auto moved =
      bed.RunInPc({"env", "QUENBY_PASSWORD=", Program("quenbyctl"), "set-static", "--device",
                   "10.77.1.10", "--ip", "10.77.1.50", "--netmask", "255.255.255.0"});
  ASSERT_EQ(moved.exit_code, 0) << moved.err;
  auto result = Smbclient(bed, "10.77.1.50", "HDD_1", "-N", Put("after-move.bin"));
  EXPECT_EQ(result.exit_code, 0) << Said(result);
  EXPECT_EQ(lanbed::ReadFile(bed.DeviceShares(0) + "/HDD_1/after-move.bin"), Payload());

  // A share listing makes smbd start its helpers, which would outlive smbd outside a PID
  // namespace of its own.
  for (const std::string ip : {"10.77.1.50", "10.77.1.11"}) {
    result = bed.RunInPc({"smbclient", "-L", "//" + ip, "-N"}, std::chrono::seconds(30));
    EXPECT_NE(result.out.find("HDD_1"), std::string::npos) << Said(result);
  }
  std::vector<pid_t> devices[2];
  for (std::size_t i = 0; i < 2; ++i) {
    devices[i] = PidsIn(bed.device_namespace(i));
    std::string commands;
    for (const pid_t pid : devices[i]) commands += CommandOf(pid) + " ";
    EXPECT_NE(commands.find("smbd"), std::string::npos) << commands;
    EXPECT_NE(commands.find("samba-dcerpcd"), std::string::npos) << commands;
  }

  // nasemu killed outright: its smbd and every helper go with it.
  for (const pid_t pid : devices[1])
    if (CommandOf(pid) == "nasemu") kill(pid, SIGKILL);
  EXPECT_EQ(StillRunning(devices[1]), std::vector<pid_t>{});

  // A device whose smbd is killed ends, saying so, and takes smbd's helpers with it.
  const std::vector<pid_t> broken = PidsIn(bed.device_namespace(2));
  for (const pid_t pid : broken)
    if (CommandOf(pid) == "smbd") kill(pid, SIGKILL);
  EXPECT_EQ(StillRunning(broken), std::vector<pid_t>{});
  EXPECT_NE(bed.DeviceOutput(2).find("nasemu: smbd ended (signal 9); its log is in " +
                                     bed.folder() + "/device2.smb/log"),
            std::string::npos)
      << bed.DeviceOutput(2);

  // The bed's end takes the other device's.
  bed.Down();
  EXPECT_EQ(StillRunning(devices[0]), std::vector<pid_t>{});
}

TEST_F(SmbShares, DeviceWithoutSmbdNamesThePackage) {
  lanbed::LanBed bed(Bed("smbnone", 1, {PcInterface(0)}, json::array()));
  // A device at the PC's own address, for want of a namespace of its own.
  json config = Device(0, 2, "NOSMBD", {{"volumes", "HDD_1"}})["nasemu"];
  config["shares"] = bed.folder() + "/nosmbd.shares";
  config["smb"] = {{"folder", bed.folder() + "/nosmbd.smb"}};
  config["web_page"] = false;
  const std::string path = bed.folder() + "/nosmbd.json";
  lanbed::WriteFile(path, config.dump());
  const auto result = bed.RunInPc({"env", "PATH=/nonexistent", Program("nasemu"), path});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "nasemu: smbd is not on PATH: install Debian's samba package\n");
  EXPECT_EQ(result.out.find("listening"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace quenby::test
