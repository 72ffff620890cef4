// The smb block of the device's config and the smb.conf made from it: no config value may
// reach smb.conf unchecked, and the shares, logins and dialects are what the config asks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "emulator/config.h"
#include "emulator/smb_config.h"
#include "tests/unit/emulator_fixture.h"

namespace nasemu {
namespace {

using namespace nasemu::testing;

// A device with two volumes, served over SMB to guests.
json Served(json smb = json::object(), std::string volumes = "HDD_1:HDD_2") {
  json config = With(kMinimal, "volumes", volumes);
  config["shares"] = "/tmp/bed/device0.shares";
  if (!smb.contains("folder")) smb["folder"] = "/tmp/bed/device0.smb";
  config["smb"] = smb;
  return config;
}

// smb.conf of a config, made as nasemu makes it, for the account nobody.
std::string ConfOf(const json& config) {
  const DeviceConfig device = ParseConfig(config.dump());
  const std::string volumes = device.answers.at(quenby::SubCode::QueryVolumes).value;
  return SmbConfText(*device.smb, SmbShares(*device.smb, VolumeNames(volumes), device.shares_path),
                     "nobody");
}

int SectionsOf(const std::string& conf) {
  std::istringstream lines(conf);
  int sections = 0;
  for (std::string line; std::getline(lines, line);) sections += !line.empty() && line[0] == '[';
  return sections;
}

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(SmbConfig, RefusesValuesThatWouldReachSmbConfUnchecked) {
  const std::pair<json, std::string> cases[] = {
      {With(kMinimal, "smb", "yes"), "'smb'"},
      {Served({{"colour", "red"}}), "'smb.colour'"},
      {Without(Served(), "shares"), "'shares'"},
      {With(Served(), "shares", "device0.shares"), "'shares'"},
      {With(Served(), "shares", "/tmp/x\n[etc]\npath = /etc"), "'shares'"},
      {With(Served(), "shares", "/tmp/%U"), "'shares'"},
      {Served({{"folder", "smb"}}), "'smb.folder'"},
      {Served({{"folder", "/tmp/a\nlog level = 10"}}), "'smb.folder'"},
      {Served({{"folder", "/tmp/a\rb"}}), "'smb.folder'"},
      {Served({{"folder", "/tmp/a%m"}}), "'smb.folder'"},
      {Served({{"folder", "/tmp/a\\"}}), "'smb.folder'"},
      {Served({{"folder", "/tmp/a "}}), "'smb.folder'"},
      {Served({{"folder", 5}}), "'smb.folder'"},
      {Served({{"user", "admin"}}), "'smb.password'"},
      {Served({{"password", "secret"}}), "'smb.user'"},
      {Served({{"user", "ad min"}, {"password", "x"}}), "'smb.user'"},
      {Served({{"user", "admin\nroot = x"}, {"password", "x"}}), "'smb.user'"},
      {Served({{"user", "@users"}, {"password", "x"}}), "'smb.user'"},
      {Served({{"user", ".admin"}, {"password", "x"}}), "'smb.user'"},
      {Served({{"user", std::string(33, 'a')}, {"password", "x"}}), "'smb.user'"},
      {Served({{"user", "admin"}, {"password", ""}}), "'smb.password'"},
      {Served({{"user", "admin"}, {"password", "one\ntwo"}}), "'smb.password'"},
      {Served({{"user", "admin"}, {"password", "del\x7f"}}), "'smb.password'"},
      {Served({{"account", "nobody\nforce user = root"}}), "'smb.account'"},
      {Served({{"account", ""}}), "'smb.account'"},
      {Served({{"account", 65534}}), "'smb.account'"},
      {Served({{"max_protocol", "SMB1"}}), "'smb.max_protocol'"},
      {Served({{"min_protocol", "SMB3"}, {"max_protocol", "SMB2"}}), "'smb.min_protocol'"},
      {Served({{"min_protocol", "SMB2"}, {"max_protocol", "NT1"}}), "'smb.min_protocol'"},
      {Served({{"read_only", "HDD_2"}}), "'smb.read_only'"},
      {Served({{"read_only", {"HDD_9"}}}), "'smb.read_only'"},
      {Served({{"read_only", {"hdd_2"}}}), "'smb.read_only'"},
      {Served({{"read_only", {2}}}), "'smb.read_only'"},
      {Served(json::object(), "HDD 1"), "'volumes'"},
      {Served(json::object(), "HDD_1]\npath = /etc\n[x"), "'volumes'"},
      {Served(json::object(), "HDD_1:hdd_1"), "'volumes'"},
      {Served(json::object(), "HDD_1::HDD_2"), "'volumes'"},
      {Served(json::object(), "Global"), "'volumes'"},
      {Served(json::object(), "homes"), "'volumes'"},
      {Served(json::object(), ".systemfile"), "'volumes'"},
      {Served(json::object(), "HDD$"), "'volumes'"},
      {Served(json::object(), std::string(81, 'V')), "'volumes'"},
  };
  for (const auto& [config, field] : cases) {
    const std::string error = ConfigErrorOf(config.dump());
    EXPECT_NE(error.find("config field " + field), std::string::npos)
        << config.dump() << " gave: " << error;
  }
}

TEST(SmbConfig, GuestDeviceServesEachVolumeFromItsOwnFolders) {
  const std::string conf = ConfOf(Served({{"read_only", {"HDD_2"}}}));
  const std::string folder = "/tmp/bed/device0.smb";
  for (const std::string& line : std::initializer_list<std::string>{
           "[global]",
           "server role = standalone server",
           "passdb backend = tdbsam:" + folder + "/private/passdb.tdb",
           "private dir = " + folder + "/private",
           "lock directory = " + folder + "/lock",
           "state directory = " + folder + "/state",
           "cache directory = " + folder + "/cache",
           "pid directory = " + folder + "/pid",
           "ncalrpc dir = " + folder + "/ncalrpc",
           "smb ports = 445",
           "disable netbios = yes",
           "load printers = no",
           "printing = bsd",
           "printcap name = /dev/null",
           "map to guest = Bad User",
           "server min protocol = SMB2_02",
           "server max protocol = SMB3_11",
           "[HDD_1]\npath = /tmp/bed/device0.shares/HDD_1\nread only = no\nguest ok = yes\n"
           "force user = nobody",
           "[HDD_2]\npath = /tmp/bed/device0.shares/HDD_2\nread only = yes\nguest ok = yes\n"
           "force user = nobody",
       })
    EXPECT_TRUE(HasLine(conf, line)) << line << "\nin:\n" << conf;
  // Bound to no address, so that it still serves after a move; no login of its own.
  EXPECT_EQ(conf.find("interfaces ="), std::string::npos) << conf;
  EXPECT_EQ(conf.find("username map"), std::string::npos) << conf;
  // Sections: the global one and one per volume, nothing else.
  EXPECT_EQ(SectionsOf(conf), 3) << conf;
}

TEST(SmbConfig, ConfiguredUserIsTheOnlyLoginAndItsPasswordStaysOutOfSmbConf) {
  // '%', '\' and spaces are fine in a password: it never reaches smb.conf.
  const json config = Served({{"user", "admin"}, {"password", " p%a\\ss "}});
  const std::string conf = ConfOf(config);
  EXPECT_TRUE(HasLine(conf, "map to guest = Never")) << conf;
  EXPECT_TRUE(HasLine(conf, "username map = /tmp/bed/device0.smb/users.map")) << conf;
  EXPECT_TRUE(HasLine(conf, "guest ok = no")) << conf;
  EXPECT_EQ(conf.find("guest ok = yes"), std::string::npos) << conf;
  EXPECT_EQ(conf.find("p%a"), std::string::npos) << conf;
  const DeviceConfig device = ParseConfig(config.dump());
  EXPECT_EQ(device.smb->password, " p%a\\ss ");
  EXPECT_EQ(UsernameMapText(*device.smb, "nobody"), "nobody = admin\n");
  EXPECT_EQ(UsernameMapText(*ParseConfig(Served().dump()).smb, "nobody"), "");
}

TEST(SmbConfig, TheAccountOwnsEachShareFolderAndTheFoldersOnTheWayToItsAddOnFolders) {
  EXPECT_EQ(ServedFolders("HDD_1", {"HDD_1", "HDD_1/Nas_Prog/BT", "HDD_1/.systemfile/.codepages",
                                    "HDD_10/x", "HDD_2/y", "HDD_1/Nas_Prog"}),
            (std::vector<std::string>{"HDD_1", "HDD_1/Nas_Prog", "HDD_1/Nas_Prog/BT",
                                      "HDD_1/.systemfile", "HDD_1/.systemfile/.codepages"}));
  EXPECT_EQ(ServedFolders("HDD_a", {}), (std::vector<std::string>{"HDD_a"}));
  EXPECT_EQ(ParseConfig(Served({{"account", "daemon"}}).dump()).smb->account, "daemon");
  EXPECT_EQ(ParseConfig(Served().dump()).smb->account, "");
}

TEST(SmbConfig, ProtocolRangeFollowsTheNewestDialect) {
  struct Case {
    json smb;
    std::string min, max;
  };
  const Case cases[] = {
      {json::object(), "SMB2_02", "SMB3_11"},
      {{{"max_protocol", "NT1"}}, "NT1", "NT1"},
      {{{"max_protocol", "SMB2"}}, "SMB2_02", "SMB2_10"},
      {{{"min_protocol", "NT1"}}, "NT1", "SMB3_11"},
      {{{"min_protocol", "SMB3"}}, "SMB3_00", "SMB3_11"},
  };
  for (const Case& c : cases) {
    const std::string conf = ConfOf(Served(c.smb));
    EXPECT_TRUE(HasLine(conf, "server min protocol = " + c.min)) << c.smb.dump() << conf;
    EXPECT_TRUE(HasLine(conf, "server max protocol = " + c.max)) << c.smb.dump() << conf;
  }
}

TEST(SmbConfig, DeviceWithoutVolumesServesNoShareAndNoSmbBlockServesNothing) {
  EXPECT_EQ(SectionsOf(ConfOf(Served(json::object(), ""))), 1);
  EXPECT_FALSE(ParseConfig(With(kMinimal, "volumes", "HDD_1").dump()).smb);
  // The folders smbd keeps its files in, its log folder last.
  const auto folders = SmbFolders("/f");
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.back(), "/f/log");
}

}  // namespace
}  // namespace nasemu
