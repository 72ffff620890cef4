// quenbyctl.exe's map, unmap and drives on the recording fakes: the window's letter choice and
// connection calls, and every refusal named with its exit status.
#include "shares/drive_letter_mapping.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_network_connections.h"

namespace quenby {
namespace {

using namespace map_error;
using Kind = ConnectionCall::Kind;

const std::string kXp = "Windows XP";

ConnectQuestions NoQuestions() {
  return {[] { return Credentials{}; }, [] { return std::string(); }};
}

MapRequest Request(std::string letter = "", bool replace = false) {
  return {std::move(letter), "VELTROW-A", "10.77.1.10", "HDD_1", kXp, replace};
}

TEST(DriveNameFromOption, TakesALetterInEitherCaseWithOrWithoutItsColon) {
  EXPECT_EQ(DriveNameFromOption("z"), "Z:");
  EXPECT_EQ(DriveNameFromOption("Y:"), "Y:");
  EXPECT_EQ(DriveNameFromOption("k:"), "K:");
  for (const char* bad : {"", ":", "ZZ", "Z:\\", "1", "Z;", "é"})
    EXPECT_EQ(DriveNameFromOption(bad), "") << bad;
}

TEST(MapVolume, TakesTheWindowsHighestFreeLetterAsAPersistentConnection) {
  FakeNetworkDrives drives(
      {{"Z:", {kDriveRemote, R"(\\OTHER\music)"}}, {"Y:", {kDriveFixed, std::nullopt}}});
  FakeNetworkConnections connections(drives);
  const MapResult result = MapVolume(Request(), connections, drives, NoQuestions());
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(result.drive, "X:");
  EXPECT_EQ(result.remote, R"(\\VELTROW-A\HDD_1)");
  ASSERT_EQ(connections.calls().size(), 2u);
  EXPECT_EQ(connections.calls()[0].kind, Kind::kCancel);
  const ConnectionCall& add = connections.calls()[1];
  EXPECT_EQ(add.kind, Kind::kAdd);
  EXPECT_EQ(add.local, "X:");
  EXPECT_EQ(add.flags, kConnectUpdateProfile);
  // Mapped once, asked again: the same letter, nothing called.
  const MapResult again = MapVolume(Request("X:"), connections, drives, NoQuestions());
  EXPECT_TRUE(again.already);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(connections.calls().size(), 2u);
}

TEST(MapVolume, ALetterInUseIsRefusedUnlessReplacedAndLocalLettersAlways) {
  FakeNetworkDrives drives(
      {{"Z:", {kDriveRemote, R"(\\OTHER\music)"}}, {"C:", {kDriveFixed, std::nullopt}}});
  FakeNetworkConnections connections(drives);
  const MapResult refused = MapVolume(Request("Z:"), connections, drives, NoQuestions());
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.code, kAlreadyAssigned);
  EXPECT_NE(refused.error.find("--replace"), std::string::npos) << refused.error;
  EXPECT_NE(refused.error.find(R"(\\OTHER\music)"), std::string::npos) << refused.error;
  EXPECT_TRUE(connections.calls().empty()) << "nothing removed";

  const MapResult replaced = MapVolume(Request("Z:", true), connections, drives, NoQuestions());
  EXPECT_EQ(replaced.status, 0) << replaced.error;
  EXPECT_EQ(connections.calls().front().kind, Kind::kCancel);
  EXPECT_EQ(connections.calls().front().local, "Z:");

  for (const char* local : {"C:", "A:", "B:"}) {
    const MapResult no = MapVolume(Request(local), connections, drives, NoQuestions());
    EXPECT_EQ(no.status, 2) << local;
    EXPECT_NE(no.error.find("not for network drives"), std::string::npos) << no.error;
  }
}

TEST(MapVolume, NoFreeLetterAndANameThatIsNoShareCallNothing) {
  std::map<std::string, FakeDrive> full;
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    full[std::string{letter, ':'}] = {kDriveFixed, std::nullopt};
  FakeNetworkDrives drives(full);
  FakeNetworkConnections connections(drives);
  EXPECT_EQ(MapVolume(Request(), connections, drives, NoQuestions()).error,
            "no drive letter is free");
  MapRequest strange = Request();
  strange.volume = R"(..\HDD_1)";
  EXPECT_EQ(MapVolume(strange, connections, drives, NoQuestions()).status, 2);
  EXPECT_TRUE(connections.calls().empty());
}

// Each named cause: its text and exit status, from the last attempt's result.
TEST(MapVolume, EveryRefusalIsNamedWithItsStatus) {
  struct Case {
    unsigned long code;
    int status;
    const char* holds;
  };
  const Case cases[] = {
      {kAlreadyRemembered, kPcSetupStatus, "unmap --letter Z:"},
      {kSessionCredentialConflict, kPcSetupStatus, "--by-address, \\\\10.77.1.10\\"},
      {kGuestLogonBlocked, kPcSetupStatus, "docs/windows.md, \"Guest logons\""},
      {kInvalidPassword, 1, "refused the password for \\\\VELTROW-A\\HDD_1"},
      {kLogonFailure, 1, "wrong user name or password"},
      {kBadNetPath, 1, "network path not found"},
      {kBadNetName, 1, "serves no share \\\\VELTROW-A\\HDD_1"},
      {kNoNetwork, kPcSetupStatus, "no network provider"},
      {59, 1, "Windows refused the connection of \\\\VELTROW-A\\HDD_1 (Windows error 59)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FakeNetworkDrives drives;
    // Every attempt refused: the window's two on XP.
    FakeNetworkConnections connections(drives, {{c.code, c.code}, {}, "alice"});
    const MapResult result = MapVolume(Request("Z:"), connections, drives, NoQuestions());
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.error.find(c.holds), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("(Windows error " + std::to_string(c.code) + ")"),
              std::string::npos);
  }
}

TEST(UnmapLetter, RemovesPersistentlyWithForceAndNamesALetterNotConnected) {
  FakeNetworkDrives drives({{"Z:", {kDriveRemote, R"(\\VELTROW-A\HDD_1)"}}});
  FakeNetworkConnections connections(drives);
  EXPECT_EQ(UnmapLetter("Z:", connections).status, 0);
  const ConnectionCall& cancel = connections.calls().back();
  EXPECT_EQ(cancel.flags, kConnectUpdateProfile);
  EXPECT_TRUE(cancel.force);
  const MapResult again = UnmapLetter("Z:", connections);
  EXPECT_EQ(again.code, kNotConnected);
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.error, "Z: is not connected to a network share (Windows error 2250)");
}

TEST(ShowDeviceDrives, TheWindowsLetterRowsAndEachVolumesLowestLetter) {
  FakeNetworkDrives drives({{"Z:", {kDriveRemote, R"(\\veltrow-a\hdd_1)"}},
                            {"W:", {kDriveRemote, R"(\\10.77.1.10\HDD_1)"}},
                            {"Y:", {kDriveRemote, R"(\\OTHER\HDD_2)"}}});
  const std::vector<std::string> volumes{"HDD_1", "HDD_2"};
  const DeviceDrives shown = ShowDeviceDrives(drives, "VELTROW-A", "10.77.1.10", volumes);
  ASSERT_GE(shown.letters.rows.size(), 4u);
  EXPECT_EQ(shown.letters.rows[0], R"(Z: \\veltrow-a\hdd_1)");
  EXPECT_EQ(shown.letters.rows[shown.letters.selected], "X:");
  EXPECT_EQ(shown.volumes,
            (std::vector<std::pair<std::string, std::string>>{{"HDD_1", "W:"}, {"HDD_2", ""}}));
}

}  // namespace
}  // namespace quenby
