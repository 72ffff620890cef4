// The drive table: splitting remote names, scanning the letters, the drop-down rows of drive
// letters and the drive letter of a device's volume, all on a fake of the system's drive calls.
#include "host/drive_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/fakes/fake_network_drives.h"

namespace quenby {
namespace {

FakeDrive Mapped(const std::string& remote) {
  return {kDriveRemote, remote};
}
// A network letter whose remote name the system cannot give.
FakeDrive Unreadable() {
  return {kDriveRemote, std::nullopt};
}
FakeDrive OfType(unsigned type) {
  return {type, std::nullopt};
}

TEST(SplitRemoteName, HostUpToTheFirstBackslashFromPositionTwo) {
  const std::string long_host(200, 'H');
  struct Case {
    std::string remote;
    std::string host;
    std::string share;
  };
  const Case cases[] = {
      {R"(\\NAS1\HDD_1\music)", "NAS1", R"(HDD_1\music)"},
      {R"(\\NAS1\HDD_1)", "NAS1", "HDD_1"},
      {R"(\\NAS1\HDD_1\a\b\)", "NAS1", R"(HDD_1\a\b\)"},
      {R"(\\NAS1\)", "NAS1", ""},  // trailing backslash: no share
      {R"(\\NAS1)", "", ""},       // no backslash after the first two characters
      {R"(\NAS1)", "", ""},        // a backslash at position 0 is never the separator
      {R"(x\NAS1)", "", ""},       // nor one at position 1
      {R"(\\)", "", ""},
      {"", "", ""},
      {R"(\\\HDD_1)", "", "HDD_1"},      // a backslash at position 2 ends an empty host
      {R"(NAS1\HDD_1)", "S1", "HDD_1"},  // the first two characters are skipped, whatever they are
      {R"(\\)" + long_host + R"(\HDD_1)", long_host, "HDD_1"},  // nothing is cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote);
    const RemoteParts parts = SplitRemoteName(c.remote);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.share, c.share);
  }
}

std::vector<std::string> AllDriveNames() {
  std::vector<std::string> names;
  for (char letter = 'Z'; letter >= 'A'; --letter) names.push_back({letter, ':'});
  return names;
}

TEST(ScanMappedDrives, AsksEveryLetterFromZDownToA) {
  FakeNetworkDrives drives;
  DriveTable table;
  ScanMappedDrives(table, drives);
  EXPECT_EQ(drives.remote_name_calls(), AllDriveNames());
  std::vector<std::string> written;
  for (const DriveRecord& record : table.records()) written.push_back(record.drive);
  EXPECT_EQ(written, AllDriveNames());
}

// A table that held something for every letter before the scan: what the scan leaves in it.
class ScanOverOldTable : public ::testing::Test {
 protected:
  ScanOverOldTable() {
    for (DriveRecord& record : table_.records()) record = {"OLDHOST", "OLDSHARE", "?:"};
  }
  const DriveRecord& At(char letter) const { return table_.records()[std::size_t('Z' - letter)]; }

  DriveTable table_;
};

TEST_F(ScanOverOldTable, KeepsOnlyWhatTheSystemAnswers) {
  FakeNetworkDrives drives({{"Z:", Mapped(R"(\\NAS1\HDD_1)")},
                            {"Y:", Unreadable()},
                            {"X:", Mapped(R"(\\NAS1\)")},
                            {"W:", Mapped(R"(\\NAS1)")},
                            {"G:", Mapped(R"(\\10.0.0.5\HDD_2\music)")}});
  ScanMappedDrives(table_, drives);
  struct Expected {
    char letter;
    std::string host;
    std::string share;
    bool connected;
  };
  const Expected expected[] = {
      {'Z', "NAS1", "HDD_1", true},
      {'Y', "", "", false},
      {'X', "NAS1", "", false},
      {'W', "", "", false},
      {'G', "10.0.0.5", R"(HDD_2\music)", true},
      {'C', "", "", false},  // not listed: not connected
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(std::string(1, e.letter));
    EXPECT_EQ(At(e.letter).drive, std::string({e.letter, ':'}));
    EXPECT_EQ(At(e.letter).host, e.host);
    EXPECT_EQ(At(e.letter).share, e.share);
    EXPECT_EQ(At(e.letter).connected(), e.connected);
  }
}

TEST_F(ScanOverOldTable, SecondScanRewritesEveryLetter) {
  FakeNetworkDrives drives({{"Z:", Mapped(R"(\\NAS1\HDD_1)")}});
  ScanMappedDrives(table_, drives);
  drives.Set("Z:", Unreadable());  // disconnected meanwhile
  drives.Set("M:", Mapped(R"(\\NAS2\HDD_2)"));
  ScanMappedDrives(table_, drives);
  EXPECT_FALSE(At('Z').connected());
  EXPECT_EQ(At('Z').host, "");
  EXPECT_EQ(At('M').host, "NAS2");
  EXPECT_EQ(At('M').share, "HDD_2");
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    EXPECT_EQ(At(letter).connected(), letter == 'M') << letter;
}

// Every letter a fixed disk except those listed: the rows then hold the listed letters only.
FakeNetworkDrives LocalDisksExcept(const std::map<std::string, FakeDrive>& listed) {
  FakeNetworkDrives drives;
  for (const std::string& drive : AllDriveNames()) drives.Set(drive, OfType(kDriveFixed));
  for (const auto& [drive, entry] : listed) drives.Set(drive, entry);
  return drives;
}

TEST(BuildDriveLetterRows, ListsFreeAndNetworkLettersHighestFreeSelected) {
  std::vector<std::string> all_but_floppies = AllDriveNames();
  all_but_floppies.resize(24);
  struct Case {
    std::string name;
    FakeNetworkDrives drives;
    std::vector<std::string> rows;
    int selected;
  };
  const Case cases[] = {
      {"every letter free: A and B still not listed", FakeNetworkDrives(), all_but_floppies, 0},
      {"floppy letters never listed, whatever their type",
       LocalDisksExcept({{"A:", Mapped(R"(\\NAS1\HDD_1)")}, {"B:", OfType(kDriveNoRootDir)}}),
       {},
       -1},
      {"local types skipped; unknown, free and network listed",
       LocalDisksExcept({{"Z:", OfType(kDriveRemovable)},
                         {"Y:", OfType(kDriveCdRom)},
                         {"X:", OfType(kDriveRamDisk)},
                         {"W:", OfType(kDriveFixed)},
                         {"V:", OfType(kDriveUnknown)},
                         {"U:", OfType(kDriveNoRootDir)},
                         {"T:", Mapped(R"(\\NAS1\HDD_1)")}}),
       {"V:", "U:", R"(T: \\NAS1\HDD_1)"},
       0},
      {"connected rows formatted, the free letter below them selected",
       LocalDisksExcept({{"Z:", Mapped(R"(\\NAS1\HDD_1)")},
                         {"Y:", Mapped(R"(\\10.0.0.5\HDD_2\music\live)")},
                         {"P:", OfType(kDriveNoRootDir)},
                         {"K:", OfType(kDriveNoRootDir)}}),
       {R"(Z: \\NAS1\HDD_1)", R"(Y: \\10.0.0.5\HDD_2\music\live)", "P:", "K:"},
       2},
      {"no bare row: nothing selected",
       LocalDisksExcept({{"Z:", Mapped(R"(\\NAS1\HDD_1)")}, {"Y:", Mapped(R"(\\NAS1\HDD_2)")}}),
       {R"(Z: \\NAS1\HDD_1)", R"(Y: \\NAS1\HDD_2)"},
       -1},
      {"a network letter whose remote name cannot be split or read is bare and selectable",
       LocalDisksExcept({{"Z:", Mapped(R"(\\NAS1\HDD_1)")},
                         {"Y:", Mapped(R"(\\NAS1)")},
                         {"X:", Unreadable()},
                         {"W:", Mapped(R"(\\NAS1\)")},
                         {"V:", OfType(kDriveNoRootDir)}}),
       {R"(Z: \\NAS1\HDD_1)", "Y:", "X:", "W:", "V:"},
       1},
      {"an unreadable network letter above the free ones is the selection",
       LocalDisksExcept({{"Z:", Unreadable()}, {"Y:", OfType(kDriveNoRootDir)}}),
       {"Z:", "Y:"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNetworkDrives drives = c.drives;
    DriveTable table;
    ScanMappedDrives(table, drives);
    const DriveLetterRows rows = BuildDriveLetterRows(table, drives);
    EXPECT_EQ(rows.rows, c.rows);
    EXPECT_EQ(rows.selected, c.selected);
  }
}

TEST(BuildDriveLetterRows, NamesLettersOfATableNeverScanned) {
  FakeNetworkDrives drives = LocalDisksExcept({{"Q:", OfType(kDriveNoRootDir)}});
  const DriveLetterRows rows = BuildDriveLetterRows(DriveTable(), drives);
  EXPECT_EQ(rows.rows, std::vector<std::string>{"Q:"});
  EXPECT_EQ(rows.selected, 0);
}

TEST(VolumeLocation, ConnectedLetterOfTheDevicesVolumeLowestFirst) {
  struct Mapping {
    char letter;
    std::string host;
    std::string share;
  };
  struct Case {
    std::string name;
    std::vector<Mapping> mappings;
    std::string volume;
    std::string location;        // the host's letter case not counted
    std::string exact_location;  // the host as the device names itself
  };
  const Case cases[] = {
      {"two letters on one volume: the lower",
       {{'Y', "NAS1", "HDD_1"}, {'G', "NAS1", "HDD_1"}},
       "HDD_1",
       "G:",
       "G:"},
      {"one by name, one by IP: the lower",
       {{'Z', "NAS1", "HDD_1"}, {'M', "10.0.0.5", "HDD_1"}, {'T', "NAS1", "HDD_1"}},
       "HDD_1",
       "M:",
       "M:"},
      {"host in another letter case", {{'Z', "nas1", "HDD_1"}}, "HDD_1", "Z:", ""},
      {"the lower letter's host in another case",
       {{'T', "NAS1", "HDD_1"}, {'G', "nas1", "HDD_1"}},
       "HDD_1",
       "G:",
       "T:"},
      {"host is the device's IP text", {{'Z', "10.0.0.5", "HDD_1"}}, "HDD_1", "Z:", "Z:"},
      {"share in another letter case", {{'Z', "NAS1", "hdd_1"}}, "HDD_1", "Z:", "Z:"},
      {"a path below the share is not the volume",
       {{'Z', "NAS1", R"(HDD_1\music)"}},
       "HDD_1",
       "",
       ""},
      {"another volume of the device", {{'Z', "NAS1", "HDD_2"}}, "HDD_1", "", ""},
      {"another device's volume",
       {{'Z', "NAS2", "HDD_1"}, {'Y', "10.0.0.6", "HDD_1"}},
       "HDD_1",
       "",
       ""},
      {"a longer host that begins with the name", {{'Z', "NAS10", "HDD_1"}}, "HDD_1", "", ""},
      {"nothing mapped", {}, "HDD_1", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNetworkDrives drives;
    for (const Mapping& m : c.mappings)
      drives.Set({m.letter, ':'}, Mapped(R"(\\)" + m.host + "\\" + m.share));
    DriveTable table;
    ScanMappedDrives(table, drives);
    EXPECT_EQ(VolumeLocation(table, "NAS1", "10.0.0.5", c.volume), c.location);
    EXPECT_EQ(VolumeLocation(table, "NAS1", "10.0.0.5", c.volume, HostMatch::kExact),
              c.exact_location);
  }
}

TEST(VolumeLocation, LetterWithNoConnectionIsNoLocation) {
  // "\\\HDD_1" leaves an empty host: it must not match a device whose name is empty too.
  FakeNetworkDrives drives({{"Z:", Mapped(R"(\\\HDD_1)")}});
  DriveTable table;
  ScanMappedDrives(table, drives);
  EXPECT_EQ(VolumeLocation(table, "", "", "HDD_1"), "");
}

}  // namespace
}  // namespace quenby
