// The command line's SMB writer on its own against the emulated devices' real smbd: where each file
// goes, byte for byte, and the reason of every file it cannot write, guest or user, SMB2/3 or SMB1
// only, a device that stops answering mid-file and Ctrl-C on a slow link.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "shares/share_writer.h"
#include "shares/write_chunk.h"
#include "tests/net/net_fixture.h"
#include "tests/net/stand_in_payload.h"

namespace quenby::test {
namespace {

std::string Address(int host) {
  return "10.77.1." + std::to_string(host);
}

struct Written {
  bool written = false;
  std::string reason;
  std::uint64_t bytes = 0;
  double after_stop = 0;  // seconds from the interrupt or the probe's command to the outcome
};

// smb_writer_probe on the bed's PC: one outcome per file, in order.
std::vector<Written> Probe(const lanbed::LanBed& bed, int host, std::vector<std::string> arguments,
                           const std::string& password = "") {
  std::vector<std::string> argv{"env", "QUENBY_SMB_PASSWORD=" + password,
                                Program("smb_writer_probe"), Address(host)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const auto result = bed.RunInPc(argv);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::vector<Written> out;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const json parsed = json::parse(line);
    out.push_back({parsed["written"], parsed["reason"], parsed["bytes"], parsed["after_stop"]});
  }
  return out;
}

// Guests on HDD_1 beside a read-only RO; one user and no guests; SMB1 only; no SMB at all.
class SmbWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const json volumes = {{"volumes", "HDD_1:RO"}, {"share_folders", {"HDD_1", "RO"}}};
    json guests = volumes, user = volumes, smb1 = volumes;
    guests["smb"] = {{"read_only", {"RO"}}};
    user["smb"] = {{"user", "quenby"}, {"password", "pw-7"}};
    smb1["smb"] = {{"max_protocol", "NT1"}};
    bed_ = new lanbed::LanBed(
        Bed("ca-smbw", 1, {PcInterface(0)},
            {Device(0, 10, "NAS-GUESTS", guests), Device(0, 11, "NAS-USER", user),
             Device(0, 12, "NAS-SMB1", smb1), Device(0, 13, "NAS-NOSMB", volumes)}));
  }
  static void TearDownTestSuite() { delete bed_; }
  static std::string Share(std::size_t device, const std::string& volume) {
    return bed_->DeviceShares(device) + "/" + volume;
  }
  static lanbed::LanBed* bed_;
};
lanbed::LanBed* SmbWriter::bed_ = nullptr;

TEST_F(SmbWriter, WritesEachFileByteForByteAndNamesWhatItCannotWrite) {
  const std::string share = Share(0, "HDD_1");
  // A file an earlier installation left is replaced, not appended to.
  WriteFileOnShare(share, ".systemfile/.codepages/b", std::string(400000, 'x'));

  const auto outcomes =
      Probe(*bed_, 10,
            {"1:HDD_1/.systemfile/.codepages/a", "2:HDD_1/.systemfile/.codepages/b", "3:HDD_1/big",
             "1:HDD_1/Nas_Prog/BT/bt", "1:HDD_1/.systemfile/none/x", "1:RO/y", "1:HDD_2/z"});
  ASSERT_EQ(outcomes.size(), 7u);
  const std::pair<std::uint16_t, std::string> written[] = {
      {1, "/.systemfile/.codepages/a"}, {2, "/.systemfile/.codepages/b"}, {3, "/big"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(outcomes[i].written) << outcomes[i].reason;
    EXPECT_EQ(outcomes[i].bytes, StandInSize(written[i].first));
    EXPECT_EQ(FileBytes(share + written[i].second), StandInBytes(written[i].first)) << i;
  }
  const std::string reasons[] = {"the folder HDD_1/Nas_Prog does not exist",
                                 "the folder HDD_1/.systemfile/none does not exist",
                                 "access denied: the share RO is read-only",
                                 "the share HDD_2 does not exist"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(outcomes[3 + i].written);
    EXPECT_EQ(outcomes[3 + i].reason, reasons[i]);
  }
  EXPECT_FALSE(std::filesystem::exists(share + "/Nas_Prog")) << "folders are never made";
  EXPECT_TRUE(std::filesystem::is_empty(Share(0, "RO")));
}

TEST_F(SmbWriter, AFileEndedByCtrlCIsRemovedAndSaidSo) {
  const auto outcomes = Probe(*bed_, 10, {"--interrupt-after-first-chunk", "3:HDD_1/cut"});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].written);
  EXPECT_EQ(outcomes[0].bytes, kFirstChunk) << "ended at the chunk after Ctrl-C";
  EXPECT_EQ(outcomes[0].reason, "interrupted by Ctrl-C; the part written of HDD_1/cut was removed");
  EXPECT_FALSE(std::filesystem::exists(Share(0, "HDD_1") + "/cut"));
}

TEST_F(SmbWriter, LogsInAsTheUserNamedAndSaysWhenALoginIsRefused) {
  auto outcomes = Probe(*bed_, 11, {"--user", "quenby", "2:HDD_1/u"}, "pw-7");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].written) << outcomes[0].reason;
  EXPECT_EQ(FileBytes(Share(1, "HDD_1") + "/u"), StandInBytes(2));

  outcomes = Probe(*bed_, 11, {"--user", "quenby", "1:HDD_1/v"}, "wrong");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].reason, "the device refused the SMB login of quenby");
  // A device that maps unknown users to its guest lets this login in as a guest: refused too.
  outcomes = Probe(*bed_, 10, {"--user", "stranger", "1:HDD_1/as-guest"}, "any");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].reason, "the device refused the SMB login of stranger");
  EXPECT_FALSE(std::filesystem::exists(Share(0, "HDD_1") + "/as-guest"));
  outcomes = Probe(*bed_, 11, {"1:HDD_1/w"});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].reason, "the device refused the SMB login as a guest");
  EXPECT_FALSE(std::filesystem::exists(Share(1, "HDD_1") + "/v"));
  EXPECT_FALSE(std::filesystem::exists(Share(1, "HDD_1") + "/w"));
}

// Runs `command` (nft's or tc's words) in namespace `ns`; fails the test when it fails.
void InNamespace(const std::string& ns, std::vector<std::string> command) {
  command.insert(command.begin(), {"ip", "netns", "exec", ns});
  const auto result = lanbed::Run(command);
  ASSERT_EQ(result.exit_code, 0) << command[4] << ": " << result.err;
}

TEST_F(SmbWriter, ADeviceThatStopsAnsweringMidFileFailsItWithinTheRequestLimit) {
  // After the first chunk, the device's namespace drops everything of SMB, both ways.
  const std::string rules = bed_->folder() + "/stop-smb.nft";
  lanbed::WriteFile(rules,
                    "table inet stop_smb {\n"
                    "  chain input { type filter hook input priority 0; tcp dport 445 drop; }\n"
                    "  chain output { type filter hook output priority 0; tcp sport 445 drop; }\n"
                    "}\n");
  std::vector<Written> outcomes;
  const double seconds = SecondsOf([&] {
    outcomes = Probe(
        *bed_, 10,
        {"--after-first-chunk", "ip netns exec " + bed_->device_namespace(0) + " nft -f " + rules,
         "3:HDD_1/stopped", "1:HDD_1/after"});
  });
  InNamespace(bed_->device_namespace(0), {"nft", "delete", "table", "inet", "stop_smb"});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[0].written);
  EXPECT_EQ(outcomes[0].reason,
            "the connection to the device was lost; HDD_1/stopped may be left half-written");
  // The 15 s limit, with room for a loaded machine; not a wait for each request after it.
  EXPECT_LT(outcomes[0].after_stop, 20) << "the file failed long after the limit";
  EXPECT_EQ(outcomes[1].reason, "the connection to the device was lost");
  EXPECT_LT(seconds, 30) << "the writer's end waited for the lost device again";
}

TEST_F(SmbWriter, CtrlCOnASlowLinkEndsTheFileWithinAboutASecond) {
  // 64 kbit/s from the PC: 300,000 bytes would take almost 40 s.
  const std::string pc = bed_->pc_namespace();
  InNamespace(pc, {"tc", "qdisc", "add", "dev", "eth0", "root", "tbf", "rate", "64kbit", "burst",
                   "1600", "latency", "400ms"});
  const auto outcomes = Probe(*bed_, 10, {"--interrupt-after-ms", "1500", "2:HDD_1/slow"});
  InNamespace(pc, {"tc", "qdisc", "del", "dev", "eth0", "root"});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].written);
  EXPECT_EQ(outcomes[0].reason.rfind(kInterruptedReason, 0), 0u) << outcomes[0].reason;
  EXPECT_LT(outcomes[0].after_stop, 8) << "the chunk in hand outlasted Ctrl-C";
  EXPECT_LT(outcomes[0].bytes, StandInSize(2) / 4);
}

TEST_F(SmbWriter, WritesToADeviceThatSpeaksOnlySmb1) {
  const auto outcomes = Probe(*bed_, 12, {"3:HDD_1/big", "1:HDD_1/none/x"});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0].written) << outcomes[0].reason;
  EXPECT_EQ(FileBytes(Share(2, "HDD_1") + "/big"), StandInBytes(3));
  EXPECT_EQ(outcomes[1].reason, "the folder HDD_1/none does not exist");
}

// The site's smb.conf is read, and its own floor of dialects stays: one above SMB1 shuts out the
// SMB1-only device, and the reason says which setting did; an SMB1 floor, or none, lets it in.
// The PC's namespace gets an /etc/samba of its own (ip netns exec mounts /etc/netns/NS/samba).
TEST_F(SmbWriter, KeepsTheSitesOwnFloorOfDialects) {
  const std::string site = "/etc/netns/" + bed_->pc_namespace() + "/samba";
  std::filesystem::create_directories(site);
  const struct {
    std::string settings;
    bool smb1_written;
  } cases[] = {
      {"[global]\n  client min protocol = SMB2\n", false},
      {"[global]\n  include = " + site + "/floor.conf\n", false},  // as the library reads it
      {"[global]\n  client min protocol = NT1\n", true},
      {"[global]\n  workgroup = OFFICE\n", true},  // no floor of its own: this run's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    lanbed::WriteFile(site + "/smb.conf", c.settings);
    lanbed::WriteFile(site + "/floor.conf", "client min protocol = SMB2\n");
    const auto smb1 = Probe(*bed_, 12, {"1:HDD_1/floor"});
    ASSERT_EQ(smb1.size(), 1u);
    EXPECT_EQ(smb1[0].written, c.smb1_written) << smb1[0].reason;
    if (!c.smb1_written) {
      EXPECT_NE(smb1[0].reason.find("(/etc/samba/smb.conf sets client min protocol = SMB2, which "
                                    "this run keeps: a device that speaks only SMB1 needs NT1)"),
                std::string::npos)
          << smb1[0].reason;
    }
    const auto newer = Probe(*bed_, 10, {"1:HDD_1/floor"});
    ASSERT_EQ(newer.size(), 1u);
    EXPECT_TRUE(newer[0].written) << newer[0].reason;
  }
  std::filesystem::remove_all(site);
}

TEST_F(SmbWriter, SaysWhenTheDeviceDoesNotAnswerSmb) {
  // The device's address answers, but not on the SMB port.
  const auto outcomes = Probe(*bed_, 13, {"1:HDD_1/x"});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].reason, "the device does not answer SMB (Connection refused)");
}

}  // namespace
}  // namespace quenby::test
