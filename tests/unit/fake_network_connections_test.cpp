// The recording fake of the connection calls: its script, what it answers when the script says
// nothing, the drive table it keeps up to date and the record lines the window's tests read.
#include "tests/fakes/fake_network_connections.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quenby {
namespace {

using nlohmann::json;

TEST(FakeNetworkConnections, AnswersFromTheScriptThenAsTheSystem) {
  FakeNetworkDrives drives(
      {{"Y:", {kDriveRemote, R"(\\NAS1\HDD_2)"}}, {"C:", {kDriveFixed, std::nullopt}}});
  ConnectionScript script;
  script.add_results = {1326};
  script.cancel_results = {5};
  FakeNetworkConnections connections(drives, script);

  EXPECT_EQ(connections.CancelConnection("Y:", kConnectUpdateProfile, true), 5u);
  EXPECT_EQ(drives.RemoteName("Y:"), R"(\\NAS1\HDD_2)") << "a failed removal removes nothing";
  EXPECT_EQ(connections.AddConnection("Z:", R"(\\NAS1\HDD_1)", "pw", "bob", 1), 1326u);
  EXPECT_EQ(drives.RemoteName("Z:"), std::nullopt) << "a failed connection makes nothing";

  // Past the script: connections succeed, removals succeed for connected drives only.
  EXPECT_EQ(connections.AddConnection("Z:", R"(\\NAS1\HDD_1)", std::nullopt, std::nullopt, 1), 0u);
  EXPECT_EQ(drives.RemoteName("Z:"), R"(\\NAS1\HDD_1)");
  EXPECT_EQ(drives.DriveType("Z:"), kDriveRemote);
  EXPECT_EQ(connections.CancelConnection("y:", kConnectUpdateProfile, true), 0u);
  EXPECT_EQ(drives.RemoteName("Y:"), std::nullopt);
  EXPECT_EQ(drives.DriveType("Y:"), kDriveNoRootDir) << "a removed drive's letter is free";
  for (const char* name : {"Y:", "C:", "Q:", ""}) {
    EXPECT_EQ(connections.CancelConnection(name, kConnectUpdateProfile, true), kNotConnected)
        << name;
  }
  EXPECT_EQ(drives.DriveType("C:"), kDriveFixed);
  EXPECT_EQ(connections.CurrentUser(), std::nullopt) << "no user in the script";
  EXPECT_EQ(connections.calls().size(), 9u);
}

TEST(FakeNetworkConnections, RecordsEveryCallAsAJsonLine) {
  FakeNetworkDrives drives;
  ConnectionScript script;
  script.current_user = "alice";
  FakeNetworkConnections connections(drives, script);
  std::vector<std::string> lines;
  connections.Observe(
      [&](const ConnectionCall& call) { lines.push_back(ConnectionCallJson(call)); });

  connections.CancelConnection("Z:", kConnectUpdateProfile, true);
  connections.CurrentUser();
  connections.AddConnection("Z:", R"(\\NAS1\HDD_1)", std::nullopt, "OFFICE\\alice", 1);
  connections.AddConnection("Y:", "\\\\NAS\xff\\HDD_1", "", "", 9);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(json::parse(lines[0]), json({{"call", "cancel"},
                                         {"name", "Z:"},
                                         {"flags", 1},
                                         {"force", true},
                                         {"result", kNotConnected}}));
  EXPECT_EQ(json::parse(lines[1]), json({{"call", "user"}, {"user", "alice"}, {"result", 0}}));
  // Null and empty stay apart.
  EXPECT_EQ(json::parse(lines[2]), json({{"call", "add"},
                                         {"local", "Z:"},
                                         {"remote", R"(\\NAS1\HDD_1)"},
                                         {"user", "OFFICE\\alice"},
                                         {"password", nullptr},
                                         {"flags", 1},
                                         {"result", 0}}));
  EXPECT_EQ(json::parse(lines[3]), json({{"call", "add"},
                                         {"local", "Y:"},
                                         {"remote", "\\\\NAS\xEF\xBF\xBD\\HDD_1"},
                                         {"user", ""},
                                         {"password", ""},
                                         {"flags", 9},
                                         {"result", 0}}));
}

TEST(ParseConnectionScript, ReadsEveryFieldAndNamesWhatIsWrong) {
  std::string error;
  const auto script =
      ParseConnectionScript(R"({"add": [1326, 0], "cancel": [2250], "user": "alice"})", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->add_results, (std::vector<unsigned long>{1326, 0}));
  EXPECT_EQ(script->cancel_results, (std::vector<unsigned long>{2250}));
  EXPECT_EQ(script->current_user, "alice");
  const auto empty = ParseConnectionScript(R"({"user": null})", error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->add_results.empty());
  EXPECT_EQ(empty->current_user, std::nullopt);

  const std::pair<const char*, const char*> wrong[] = {
      {"[]", "must be a JSON object"},
      {"{", "is not JSON"},
      {R"({"adds": []})", "unknown field \"adds\""},
      {R"({"add": 0})", "add must be a list"},
      {R"({"cancel": [-1]})", "cancel must be a list"},
      {R"({"add": [4294967296]})", "add must be a list"},
      {R"({"add": ["0"]})", "add must be a list"},
      {R"({"user": 7})", "user must be a text or null"},
  };
  for (const auto& [text, message] : wrong) {
    error.clear();
    EXPECT_FALSE(ParseConnectionScript(text, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
  }
}

}  // namespace
}  // namespace quenby
